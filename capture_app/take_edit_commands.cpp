// Editing the take from the strip: delete, duration, duplicate (a hold:
// the same file listed again), move; and undo / redo of every change to the
// take, captures and take backs included.
#include "capture_app/zivo_capture_ui.h"

#include "capture_app/animation_follows_take.h"
#include "planning/pins_follow.h"
#include "take/take_history_file.h"
#include "texts/station_texts.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The number of captures before the live slot, with "the end" turned into a real count: of 5
// captures, points 0 and 7 both give 5, and point 3 gives 3.
int point_count(int capture_point, int captures)
{
    return capture_point <= 0 || capture_point >= captures ? captures : capture_point;
}

}  // namespace

// Strip cells and captures are numbered apart, because the live cell takes a place among the
// captures. A negative result is no capture, so callers check it with need_selection() before
// indexing take.shots.
int ZivoCaptureUI::selected_capture() const
{
    return timeline->capture_of(timeline->selected());
}

// The take changes as `edit` says, the capture point becomes `point` (a
// count of captures, or 0 for the end) and the selection `cell`; recorded
// for undo.
bool ZivoCaptureUI::change_take(const TakeEdit& edit, int point, int cell)
{
    if (imgv->playing)
        imgv->stop();
    // A copy, because take_change replaces take.shots and take_followed still needs the old list
    // to match nodes and pins to their files.
    const std::vector<TakeShot> before = take.shots;
    std::string why;
    // current_view() is read here, before the view moves, so that it is the view an undo returns
    // to. On failure nothing on screen has changed except that playback stopped.
    if (!take_change(take, history_, edit, current_view(), TakeView{point, cell}, why)) {
        show_message(texts::format(texts::take_not_changed, edit.what, why));
        return false;
    }
    history_changed();
    take_followed(before, point, cell);
    return true;
}

// Undo and redo survive a restart: kept beside take.txt after each change.
void ZivoCaptureUI::history_changed()
{
    const StationState now = state();
    station_event(JsonValue::object()
                      .set("event", "changed")
                      .set("captures", now.captures)
                      .set("frames", now.frames)
                      .set("rate", now.rate));
    // A failed write does not reverse the change: the history in memory stays usable, and the
    // animator is told that it was not saved.
    if (const int err = take_history_save(take, history_)) {
        std::fprintf(stderr, "Cannot write %s: %s\n", take_history_path(take.dir).c_str(),
                     std::strerror(err));
        show_status(texts::format(texts::undo_history_not_saved, std::strerror(err)).c_str());
    }
}

// Runs after take.shots has changed, comparing the old file names with the new ones. The order and
// the repeats of held files are kept in both lists.
void ZivoCaptureUI::pins_follow_take(const std::vector<TakeShot>& before)
{
    auto files = [](const std::vector<TakeShot>& shots) {
        std::vector<std::string> names;
        for (const TakeShot& shot : shots)
            names.push_back(shot.file);
        return names;
    };
    // The capture chosen for the difference view follows its picture too.
    Plan chosen;
    // The single chosen capture is wrapped in a plan with one pin, so the same rule moves it as
    // moves the real pins. If its pin is dropped, 0 turns the choice off.
    if (imgv->difference_with > 0)
        chosen.pins.push_back(PinnedCapture{imgv->difference_with, 1.0});
    if (plan_pins_follow(chosen, files(before), files(take.shots)))
        imgv->difference_with = chosen.pins.empty() ? 0 : chosen.pins.front().capture;
    // The plan is written and shown again only when a pin really changed.
    if (!plan_pins_follow(plan_, files(before), files(take.shots)))
        return;
    save_plan();
    plan_shown();
}

TakeView ZivoCaptureUI::current_view() const
{
    return TakeView{imgv->capture_point, timeline->selected()};
}

// The animation, the strip and the rate as the take is now.
void ZivoCaptureUI::take_followed(const std::vector<TakeShot>& before, int point, int cell)
{
    // The nodes are rearranged here only when follow_turn() returns false.
    if (!follow_turn())
        list_follow_take(imgv->anim_list, before, take.shots, take.dir, take.rotation);
    for (const TakeShot& shot : take.shots)
        thumbnails.forget_failed(shot.file);
    pins_follow_take(before);
    imgv->capture_point = point;
    // The strip is renewed before the selection, because cell is counted in the new list, not in
    // the old one.
    timeline_changed();
    select_cell(cell);
    apply_take_rate();
    update_totals();
}

// For a change already made to take.shots by other means than change_take. The caller passes the
// old list and view, and must have set the new view first, since view_after is read from the
// screen.
void ZivoCaptureUI::record_take_step(const std::vector<TakeShot>& before, int point_before,
                                     int cell_before, const std::string& what)
{
    TakeStep step;
    step.before = before;
    step.after = take.shots;
    // Rate, rotation and sound are the same on both sides, so undoing this step touches only the
    // captures.
    step.rate_before = step.rate_after = take.rate;
    step.rotation_before = step.rotation_after = take.rotation;
    step.sound_before = step.sound_after = take.sound;
    step.view_before = TakeView{point_before, cell_before};
    step.view_after = current_view();
    step.what = what;
    history_.record(step);
    history_changed();
}

bool ZivoCaptureUI::need_selection()
{
    // The upper bound matters too: a cell can stand for a capture that take.shots does not hold.
    if (selected_capture() >= 0 && size_t(selected_capture()) < take.shots.size())
        return true;
    show_status(texts::tr(texts::choose_capture_in_strip));
    return false;
}

void ZivoCaptureUI::delete_selected()
{
    if (!need_selection())
        return;
    const int capture = selected_capture();
    const TakeEdit edit = take_edit_delete(take, size_t(capture));
    const std::vector<TakeShot>& after = edit.shots;
    const int n = int(take.shots.size());
    int point = point_count(imgv->capture_point, n);
    // A capture before the live slot takes one off the count. Of 5 captures with the point at 3,
    // deleting the second gives 2, while deleting the fourth leaves 3.
    if (capture < point)
        --point;
    // The live slot never stands before the first capture.
    point = point >= n - 1 ? 0 : std::max(point, 1);
    // The capture that took its place, or the one before it at the end.
    const int next = std::min(capture, int(after.size()) - 1);
    // The live cell stands at index live, so captures from there on sit one cell further right. In
    // the example above, deleting the second selects cell 1, and deleting the fourth selects cell
    // 4, past the live cell at 3. An emptied take gives next = -1 and cell 0.
    const int live = point == 0 ? int(after.size()) : point;
    const int cell = next < 0 ? 0 : (next < live ? next : next + 1);
    // Copied now, since the capture is gone from take.shots once change_take succeeds.
    const std::string file = take.shots[size_t(capture)].file;
    if (!change_take(edit, point, cell))
        return;
    station_event(JsonValue::object()
                      .set("event", "deleted")
                      .set("number", capture + 1)
                      .set("file", file));
    // A held capture may still list the file elsewhere. It then stays in the folder, and the
    // message must not say that it went to removed/.
    const bool still_listed = std::any_of(take.shots.begin(), take.shots.end(),
                                          [&](const TakeShot& s) { return s.file == file; });
    show_status(texts::format(still_listed ? texts::capture_deleted_still_held
                                           : texts::capture_deleted_to_removed,
                              capture + 1, file)
                    .c_str());
}

void ZivoCaptureUI::change_selected_duration(int delta)
{
    const int capture = selected_capture();
    const int duration =
        std::max(1, std::min(kTakeMaxDuration, take.shots[size_t(capture)].duration + delta));
    // At either limit the clamped value equals the old one, for example 1 frame with delta -1.
    // Returning here keeps an empty step out of the undo history.
    if (duration == take.shots[size_t(capture)].duration)
        return;
    if (change_take(take_edit_duration(take, size_t(capture), duration), imgv->capture_point,
                    timeline->selected()))
        show_status(texts::format(duration == 1 ? texts::capture_duration_one_frame
                                                : texts::capture_duration_frames,
                                  capture + 1, duration)
                        .c_str());
}

// The copy lands right after the original and becomes the selection, hence the cell one further
// on.
void ZivoCaptureUI::duplicate_selected()
{
    if (!need_selection())
        return;
    const int capture = selected_capture();
    const int n = int(take.shots.size());
    int point = imgv->capture_point;
    // A capture before the live slot pushes the slot along. With the point at 3, repeating the
    // third capture makes it 4, so the copy takes cell 3 and the live cell moves to 4. A point at
    // the end needs no change.
    if (point > 0 && point < n && capture < point)
        ++point;
    if (change_take(take_edit_hold(take, size_t(capture)), point, timeline->selected() + 1))
        show_status(texts::format(texts::capture_repeated, capture + 1, capture + 2).c_str());
}

void ZivoCaptureUI::move_selected(int delta)
{
    if (!need_selection())
        return;
    const int capture = selected_capture();
    const int to = capture + delta;
    // Moving past either end does nothing and records no step.
    if (to < 0 || to >= int(take.shots.size()))
        return;
    // A move changes neither the number of captures nor the live slot, so the cell of the target
    // place can be asked for before the change is made.
    if (change_take(take_edit_move(take, size_t(capture), delta), imgv->capture_point,
                    timeline->cell_of_capture(to)))
        show_status(texts::format(texts::capture_moved, capture + 1, to + 1).c_str());
}

void ZivoCaptureUI::undo()
{
    undo_or_redo(true);
}

void ZivoCaptureUI::redo()
{
    undo_or_redo(false);
}

// Follows the same path as change_take, except that the view to go to comes out of the step
// instead of from the caller.
void ZivoCaptureUI::undo_or_redo(bool undo)
{
    if (!(undo ? history_.can_undo() : history_.can_redo())) {
        show_status(texts::tr(undo ? texts::nothing_to_undo : texts::nothing_to_redo));
        return;
    }
    if (imgv->playing)
        imgv->stop();
    // Copied before the step is applied: take_followed compares this list with the one the step
    // puts in place.
    const std::vector<TakeShot> before = take.shots;
    TakeView view;
    std::string what, why;
    const bool done = undo ? take_undo(take, history_, view, what, why)
                           : take_redo(take, history_, view, what, why);
    if (!done) {
        // Here the step is named by history_what(), from the history itself; the message after
        // success uses the text the call handed back.
        show_message(texts::format(undo ? texts::undo_failed : texts::redo_failed, history_what(undo), why));
        return;
    }
    history_changed();
    take_followed(before, view.point, view.cell);
    show_status(texts::format(undo ? texts::take_change_undone : texts::take_change_redone, what).c_str());
}

// Asks can_undo() or can_redo() first, because next_undo() and next_redo() read the back of a
// vector that may be empty.
std::string ZivoCaptureUI::history_what(bool undo) const
{
    if (undo)
        return history_.can_undo() ? history_.next_undo().what : "";
    return history_.can_redo() ? history_.next_redo().what : "";
}

// Gathers what opening the take has to say into one text, then picks the place for it: nothing,
// the status line, a box, or a question when there are unlisted captures.
void ZivoCaptureUI::take_opened(const TakeOpenReport& report)
{
    load_plan();
    std::string history_why;
    // A history that cannot be used does not keep the take from opening; its reason is added to
    // the text.
    take_history_load(take, history_, history_why);
    std::string text = take_open_report_text(report);
    if (!history_why.empty()) {
        std::fprintf(stderr, "%s not used\n", take_history_path(take.dir).c_str());
        text += (text.empty() ? "" : "\n") + history_why + ".";
    }
    if (text.empty())
        return;
    // A change finished or undone, or a capture cut short before it began,
    // is said on the status line; lines or captures the list lost need the
    // animator, and are said in a box.
    const bool needs_answer = !report.skipped_lines.empty() || !report.unlisted.empty() ||
                              !report.journal_problem.empty();
    if (!needs_answer) {
        show_status(text.c_str());
        return;
    }
    show_status(texts::tr(texts::take_opened_with_warnings));
    if (report.unlisted.empty()) {
        show_message(text);
        return;
    }
    unlisted_ = report.unlisted;
    messages_.push_back(text);  // said in the question
    // A zero timeout asks from the event loop, after this method has returned.
    Fl::add_timeout(0.0, ask_unlisted, this);
}

// Captures whose files are in the folder but not in take.txt go back in
// their number's place when the animator says so (an undoable change).
void ZivoCaptureUI::ask_unlisted(void* self)
{
    auto* ui = static_cast<ZivoCaptureUI*>(self);
    // Another box is open, so the question tries again every 0.2 seconds until that one is closed.
    if (ui->message_open_) {
        Fl::repeat_timeout(0.2, ask_unlisted, self);
        return;
    }
    std::string text;
    // Takes every waiting message, not only the one from take_opened, and empties the queue so
    // that none is shown twice.
    for (const std::string& m : ui->messages_)
        text += (text.empty() ? "" : "\n") + m;
    ui->messages_.clear();
    // fl_choice runs the event loop while it waits, so timers and other callbacks go on
    // underneath. The flags tell them that a box is open.
    ui->message_open_ = true;
    ui->busy_ = true;
    // The text goes in as an argument of "%s", so a percent sign in it is not read as a format.
    // The second button returns 1; Escape returns 0, which leaves the captures out.
    const int answer = fl_choice("%s", texts::tr(texts::leave_unlisted_out),
                                 texts::tr(texts::put_unlisted_back), nullptr,
                                 texts::format(texts::ask_put_unlisted_back, text).c_str());
    ui->busy_ = false;
    ui->message_open_ = false;
    if (answer != 1) {
        ui->show_status(texts::tr(texts::unlisted_left_out));
        return;
    }
    // The gain in length after the change is the number of captures put back, whatever the length
    // of unlisted_.
    const size_t before = ui->take.shots.size();
    if (ui->change_take(take_edit_unlisted(ui->take, ui->unlisted_), ui->imgv->capture_point,
                        ui->timeline->selected()))
        ui->show_status(
            texts::format(texts::unlisted_put_back, ui->take.shots.size() - before).c_str());
}
