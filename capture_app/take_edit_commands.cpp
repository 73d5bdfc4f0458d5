// Editing the take from the strip: delete, duration, duplicate (a hold:
// the same file listed again), move; and undo / redo of every change to the
// take, captures and take backs included.
#include "capture_app/zivo_capture_ui.h"

#include "capture_app/take_changes.h"

#include <algorithm>

namespace {

int point_count(int capture_point, int captures)
{
    return capture_point <= 0 || capture_point >= captures ? captures : capture_point;
}

}  // namespace

int ZivoCaptureUI::selected_capture() const
{
    return timeline->capture_of(timeline->selected());
}

// The take becomes `after`, the capture point `point` (a count of captures,
// or 0 for the end) and the selection `cell`; recorded for undo unless it
// is an undo or redo itself.
bool ZivoCaptureUI::change_take(const std::vector<TakeShot>& after, int point, int cell,
                                bool record)
{
    if (imgv->playing)
        imgv->stop();
    TakeStep step;
    step.before = take.shots;
    step.after = after;
    step.point_before = imgv->capture_point;
    step.point_after = point;
    step.cell_before = timeline->selected();
    step.cell_after = cell;
    if (!take_change_to(take, after)) {
        show_message("A tomada não pôde ser alterada; nada mudou.\nVeja as mensagens no terminal.");
        return false;
    }
    list_follow_take(imgv->anim_list, step.before, take.shots, take.dir);
    for (const TakeShot& shot : take.shots)
        thumbnails.forget_failed(shot.file);
    if (record)
        history_.record(step);
    imgv->capture_point = point;
    timeline_changed();
    select_cell(cell);
    update_totals();
    return true;
}

void ZivoCaptureUI::record_take_step(const std::vector<TakeShot>& before, int point_before,
                                     int cell_before)
{
    TakeStep step;
    step.before = before;
    step.after = take.shots;
    step.point_before = point_before;
    step.point_after = imgv->capture_point;
    step.cell_before = cell_before;
    step.cell_after = timeline->selected();
    history_.record(step);
}

bool ZivoCaptureUI::need_selection()
{
    if (selected_capture() >= 0 && size_t(selected_capture()) < take.shots.size())
        return true;
    show_status("Escolha uma captura na tira (clique ou ← e →).");
    return false;
}

void ZivoCaptureUI::delete_selected()
{
    if (!need_selection())
        return;
    const int capture = selected_capture();
    std::vector<TakeShot> after = take.shots;
    after.erase(after.begin() + capture);
    const int n = int(take.shots.size());
    int point = point_count(imgv->capture_point, n);
    if (capture < point)
        --point;
    // The live slot never stands before the first capture.
    point = point >= n - 1 ? 0 : std::max(point, 1);
    // The capture that took its place, or the one before it at the end.
    const int next = std::min(capture, int(after.size()) - 1);
    const int live = point == 0 ? int(after.size()) : point;
    const int cell = next < 0 ? 0 : (next < live ? next : next + 1);
    change_take(after, point, cell, true);
}

void ZivoCaptureUI::change_selected_duration(int delta)
{
    const int capture = selected_capture();
    std::vector<TakeShot> after = take.shots;
    const int duration = std::max(1, std::min(kTakeMaxDuration, after[capture].duration + delta));
    if (duration == after[capture].duration)
        return;
    after[capture].duration = duration;
    change_take(after, imgv->capture_point, timeline->selected(), true);
}

void ZivoCaptureUI::duplicate_selected()
{
    if (!need_selection())
        return;
    const int capture = selected_capture();
    const int n = int(take.shots.size());
    std::vector<TakeShot> after = take.shots;
    after.insert(after.begin() + capture + 1, take.shots[capture]);
    int point = imgv->capture_point;
    if (point > 0 && point < n && capture < point)
        ++point;
    change_take(after, point, timeline->selected() + 1, true);
}

void ZivoCaptureUI::move_selected(int delta)
{
    if (!need_selection())
        return;
    const int capture = selected_capture();
    const int to = capture + delta;
    if (to < 0 || to >= int(take.shots.size()))
        return;
    std::vector<TakeShot> after = take.shots;
    std::swap(after[capture], after[to]);
    change_take(after, imgv->capture_point, timeline->cell_of_capture(to), true);
}

void ZivoCaptureUI::undo()
{
    if (!history_.can_undo()) {
        show_status("Nada a desfazer.");
        return;
    }
    const TakeStep step = history_.next_undo();
    if (change_take(step.before, step.point_before, step.cell_before, false))
        history_.undone();
}

void ZivoCaptureUI::redo()
{
    if (!history_.can_redo()) {
        show_status("Nada a refazer.");
        return;
    }
    const TakeStep step = history_.next_redo();
    if (change_take(step.after, step.point_after, step.cell_after, false))
        history_.redone();
}
