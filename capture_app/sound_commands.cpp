// The take's sound from the window: imported (a copy into the take's
// folder, checked whole), moved against the pictures by whole frames,
// removed; each a take change the animator can undo.
#include "capture_app/zivo_capture_ui.h"

#include "media/take_sound.h"
#include "texts/station_texts.h"

#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>

#include <cstdio>
#include <string>

namespace {

// Both 1 and -1 take the singular text, so a shift one frame back also reads as one frame; 0 and
// -3 take the plural. The sign stays in the number given to the text.
std::string frames_text(int frames)
{
    return texts::format(frames == 1 || frames == -1 ? texts::frame_count_one : texts::frame_count,
                         frames);
}

}  // namespace

// Playback stops before the chooser opens, and busy_ stays set through the chooser and the import.
// Both the cancelled path and the path after the import have to clear it.
void ZivoCaptureUI::import_sound()
{
    if (imgv->playing)
        imgv->stop();
    busy_ = true;
    const std::string filter = texts::format(
        texts::sound_file_filter, "*.{wav,WAV,flac,FLAC,mp3,MP3,ogg,OGG,opus,m4a,M4A,aac,mp4,mov,mkv,avi}");
    const char* chosen =
        fl_file_chooser(texts::tr(texts::choose_sound_to_import), filter.c_str(), nullptr, 0);
    const std::string source = chosen != nullptr ? chosen : "";  // the chooser's buffer is reused
    if (source.empty()) {
        busy_ = false;
        return;
    }
    win_principal->cursor(FL_CURSOR_WAIT);
    // Lets FLTK handle its pending events, so that the wait cursor can appear before the import
    // holds up the window.
    Fl::check();
    // Kept from before the import, because take.sound is already the new one when the status line
    // chooses between "imported" and "replaced".
    const TakeSound before = take.sound;
    std::string why;
    // The import is handed the history itself instead of going through change_take() as removal
    // and shifting do, so history_changed() and sound_changed() have to follow it here.
    const bool done = take_sound_import(take, history_, source, 0, current_view(), why);
    win_principal->cursor(FL_CURSOR_DEFAULT);
    busy_ = false;
    if (!done) {
        // Only the name after the last slash is said: "/a/b/steps.wav" gives "steps.wav", and a
        // source without a slash is shown whole.
        const size_t slash = source.rfind('/');
        show_error(texts::format(texts::sound_not_imported,
                                 source.substr(slash == std::string::npos ? 0 : slash + 1), why));
        return;
    }
    history_changed();
    sound_changed();
    show_status(texts::format(before.file.empty() ? texts::sound_imported : texts::sound_replaced,
                              take.sound.file)
                    .c_str());
}

void ZivoCaptureUI::remove_sound()
{
    if (take.sound.file.empty()) {
        show_status(texts::tr(texts::take_has_no_sound));
        return;
    }
    // Copied before the edit, since the message names the sound after the take has lost it.
    const std::string file = take.sound.file;
    if (change_take(take_edit_sound_remove(take), imgv->capture_point, timeline->selected())) {
        sound_changed();
        show_status(texts::format(texts::sound_removed, file).c_str());
    }
}

void ZivoCaptureUI::shift_sound(int frames)
{
    if (take.sound.file.empty()) {
        show_status(texts::tr(texts::no_sound_to_shift));
        return;
    }
    if (change_take(take_edit_sound_shift(take, frames), imgv->capture_point, timeline->selected())) {
        sound_changed();
        // Read after the change, so it is the resulting position and not the shift. Frames count
        // from 0 here and from 1 in the message: start 0 is said as frame 1, start -3 as three
        // frames before the beginning.
        const int start = take.sound.start;
        show_status((start >= 0 ? texts::format(texts::sound_shifted_starts_at, frames_text(frames),
                                                 start + 1)
                                 : texts::format(texts::sound_shifted_starts_before,
                                                 frames_text(frames), frames_text(-start)))
                        .c_str());
    }
}

// Gives the strip and the player the same sound and start. Call it after every change to
// take.sound, or the two keep working from the earlier one.
void ZivoCaptureUI::sound_changed()
{
    timeline->set_sound(take.dir, take.sound, take.rate);
    sound_play_.set(take_sound_path(take), take.sound.start);
}

void ZivoCaptureUI::scrub_selected()
{
    const int capture = timeline->capture_of(timeline->selected());
    if (imgv->playing || capture < 0 || capture >= int(take.shots.size()))
        return;
    // The capture's first frame is the sum of the durations before it: with durations 2, 1 and 3,
    // capture 2 (the third) starts at frame 3.
    int64_t frame = 0;
    for (int i = 0; i < capture; ++i)
        frame += take.shots[size_t(i)].duration;
    sound_play_.scrub(frame, take.rate);
}

void ZivoCaptureUI::sound_news()
{
    if (sound_problem_said_ || sound_output().state() != SoundOutput::State::Failed)
        return;
    // Set before anything is said, so that further calls do not repeat the same failure.
    sound_problem_said_ = true;
    const std::string why = sound_output().problem();
    std::fprintf(stderr, "%s\n", why.c_str());
    show_status(why.c_str());
}
