// Reading the track: a mark of the sound (a word, a syllable, a mouth
// shape) typed on the selected frame, shown in the strip over the waveform
// and in the view's corner; a take change the animator can undo.
#include "capture_app/zivo_capture_ui.h"

#include "take/take_history_file.h"
#include "texts/station_texts.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>

#include <string>

namespace {

const char kUsualMarks[] = "A, E, O, MBP, FV, L, WQ, rest";

}  // namespace

// The film's real frame a mark typed now goes on: the selected capture's
// first, or, on the live cell, the frame the next capture will fill.
long ZivoCaptureUI::mark_frame() const
{
    const int capture = selected_capture();
    if (capture >= 0 && size_t(capture) < take.shots.size())
        return take_first_frame(take.shots, size_t(capture));
    const int n = int(take.shots.size());
    const int point = imgv->capture_point <= 0 || imgv->capture_point >= n ? n : imgv->capture_point;
    return take_first_frame(take.shots, size_t(point));
}

void ZivoCaptureUI::edit_mark()
{
    if (imgv->playing)
        imgv->stop();
    const long frame = mark_frame();
    const auto old = take.marks.find(int(take_mark_frame(take.sound, frame)));
    const std::string label = texts::format(texts::ask_frame_mark, frame + 1, kUsualMarks);
    busy_ = true;
    fl_message_title(texts::tr(texts::sound_mark_title));
    const char* typed = fl_input("%s", old != take.marks.end() ? old->second.c_str() : "", label.c_str());
    const std::string text = typed != nullptr ? typed : "";  // the dialog's buffer is reused
    busy_ = false;
    if (typed == nullptr)
        return;  // cancelled
    set_mark(text);
}

void ZivoCaptureUI::set_mark(const std::string& typed)
{
    const long frame = mark_frame();
    const TakeMarks before = take.marks;
    std::string why;
    if (!take_mark_change(take, history_, frame, typed, current_view(), why)) {
        show_error(texts::format(texts::mark_not_saved, frame + 1, why));
        return;
    }
    if (take.marks == before) {
        show_status(texts::tr(typed.empty() ? texts::frame_has_no_mark : texts::mark_unchanged));
        return;
    }
    history_changed();
    marks_changed();
    const std::string now = take_marks_on(take.marks, take.sound, frame, 1);
    show_status((now.empty() ? texts::format(texts::mark_removed, frame + 1)
                             : texts::format(texts::mark_placed, now, frame + 1))
                    .c_str());
}

void ZivoCaptureUI::marks_changed()
{
    timeline->set_marks(&take.marks);
    imgv->redraw();
}

std::string ZivoCaptureUI::mark_of(void* data, int capture, bool live)
{
    const ZivoCaptureUI* ui = static_cast<const ZivoCaptureUI*>(data);
    const Take& take = ui->take;
    if (take.marks.empty() || capture < 1)
        return "";
    const size_t i = size_t(capture - 1);
    const long first = take_first_frame(take.shots, i);
    const long frames = !live && i < take.shots.size() ? take.shots[i].duration : 1;
    return take_marks_on(take.marks, take.sound, first, frames);
}
