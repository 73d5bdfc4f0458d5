// What the controls and keys do, the idle refresh, and the messages shown.
#include "capture_app/zivo_capture_ui.h"
#include "files/printable_text.h"

#include "capture/camera_tool.h"
#include "capture_app/camera_probe.h"
#include "capture_app/quit_signal.h"
#include "capture/video_capture.h"
#include "capture_app/take_pictures.h"
#include "frames/picture_fit.h"
#include "file_commands/animation_files.h"
#include "files/file_errors.h"
#include "file_commands/export_command.h"
#include "media/export_preset.h"
#include "plugins/plugin_host.h"
#include "stills_camera/open_camera.h"
#include "stills_camera/stills_camera.h"
#include "texts/capture_texts.h"
#include "texts/export_texts.h"
#include "texts/station_texts.h"
#include "texts/take_texts.h"

#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/fl_ask.H>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

// Every capture the system makes lasts 3 hundredths of a second per frame.
constexpr int kFrameTime = 3;
// The memory view changes only on request: redrawn at most this often.
constexpr double kMemoryRedrawSeconds = 0.04;

// While the camera is lost it is opened again this often.
constexpr double kReconnectSeconds = 3.0;

double now_seconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Label text drawn as it is: FLTK reads "&" as an underline mark.
std::string plain_label(const std::string& text)
{
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '&')
            out += '&';
    }
    return out;
}

}  // namespace

void ZivoCaptureUI::set_camera_size(int width, int height)
{
    camera_width_ = width;
    camera_height_ = height;
    const PictureSize fit = fit_within(width, height, kAnimationMaxWidth, kAnimationMaxHeight);
    animation_width_ = fit.width;
    animation_height_ = fit.height;
    const bool smaller = !(fit == PictureSize{width, height});
    video_set_fit(smaller ? VideoFit::Scale : VideoFit::Centre);
    take.picture_width = smaller ? width : 0;
    take.picture_height = smaller ? height : 0;
}

// A take turned anew (or turned back by undo): the camera's pictures turn
// with it, and the animation is made again at the turned size from the
// take's files. False when the turn did not change.
bool ZivoCaptureUI::follow_turn()
{
    if (take.rotation == video_turn())
        return false;
    if (imgv->playing)
        imgv->stop();
    video_set_turn(take.rotation);
    set_camera_size(video_turned_w(), video_turned_h());
    imgv->resize_animation(animation_width_, animation_height_);
    ImgList* list = imgv->anim_list;
    if (imglist_getTotalFrames(list) > 0)  // turned half round: the same size
        imglist_removeInRange(list, 1, imglist_getTotalFrames(list));
    load_take(list, take);
    imglist_go_to_end(list);
    thumbnails.set_take(take.dir, animation_width_, animation_height_, take.rotation);
    if (imgv->filter_on)
        camfilter_init(imgv->live_frame, 0);  // a filter starts again at the new size
    win_principal->label(texts::tr(texts::capture_window_title));
    show_sizes();
    return true;
}

// Where the animation is smaller than the camera's pictures, the title says
// both sizes for as long as the window is open.
void ZivoCaptureUI::show_sizes()
{
    if (take.picture_width == 0)
        return;
    win_principal->copy_label(texts::format(texts::capture_window_title_with_sizes,
                                            animation_width_, animation_height_, camera_width_,
                                            camera_height_)
                                  .c_str());
    std::printf("Camera %dx%d, animation %dx%d\n", camera_width_, camera_height_,
                animation_width_, animation_height_);
}

void ZivoCaptureUI::start(int live)
{
    ImgList* list = imgv->anim_list;
    imgv->sound = &sound_play_;
    load_station_settings();
    load_key_map();
    load_hook();
    load_take(list, take);
    imglist_go_to_end(list);
    std::error_code ec;
    const std::string shown = std::filesystem::absolute(take.dir, ec).string();
    box_dir->copy_label(plain_label(ec ? take.dir : shown).c_str());
    std::printf("Take %s\n", printable(take.dir).c_str());
    print_capture_totals(list);
    show_sizes();

    // A new take gets the rate last chosen (24 at first); one made before
    // takes had a rate plays at 30, as it always did.
    if (take.shots.empty() && !take_list_exists(take.dir))
        take.rate = new_take_rate_;
    apply_take_rate();
    thumbnails.set_take(take.dir, list->width, list->height, take.rotation);
    timeline_changed();
    timeline->select(timeline->live_cell());
    want_live_ = live == 1;
    btn_live->value(want_live_ ? 1 : 0);
    if (!want_live_) {
        imgv->camera_lost = true;  // L, and the retries, open the camera again
        resume_live_ = true;
        last_reconnect_ = now_seconds();
        show_camera_error(texts::tr(texts::camera_searching));
    }
    update_totals();
}

// ---- The view -----------------------------------------------------------------

// Makes the view what the user asked for. Going live wakes a camera that
// had stopped and drops the pictures that waited in the ring meanwhile.
void ZivoCaptureUI::back_to_live()
{
    if (playing_)
        return;  // the play command does it when it ends
    position_list();
    imgv->test_shot_beside = false;
    bool flicker = btn_flicker->value() != 0;
    if (want_live_ || flicker) {
        if (imgv->camera_lost && !reconnect(false)) {
            // Live again once the search finds the camera.
            resume_live_ = true;
            want_live_ = flicker = false;
            btn_flicker->value(0);
        }
        for (int old = 0; old < 3 && video_waitframe(0) == 1; ++old)
            if (video_getframe(imgv->live_frame) != 1)
                break;
    }
    imgv->setModeViewer(want_live_ ? 1 : 0, 0, nullptr);
    imgv->flicker = flicker ? 1 : 0;
    btn_live->value(want_live_ ? 1 : 0);
}

// Asks the probe to look for the camera again (on its own thread: the
// window never waits on detection or drivers); probe_found brings it back.
// The same camera as before is looked for, never the stand-in. True only
// when the camera is there already.
bool ZivoCaptureUI::reconnect(bool quiet)
{
    if (!imgv->camera_lost)
        return true;
    last_reconnect_ = now_seconds();
    probe_.search();
    if (!quiet)
        show_camera_error(texts::tr(texts::camera_searching));
    return false;
}

// What a search found: the camera, taken over by the front end, and the view
// the user had, or a quiet wait for the next search.
void ZivoCaptureUI::probe_found()
{
    std::unique_ptr<CameraEngine> camera;
    if (!probe_.result(camera))
        return;
    last_reconnect_ = now_seconds();  // the next search counts from here
    if (!camera) {
        std::fputs("NO CAMERA FOUND\n", stderr);
        return;
    }
    if (!imgv->camera_lost) {
        probe_.retire(camera.release());  // one came back meanwhile
        return;
    }
    if (video_adopt(camera.release()) != 1 || !video_cameraRunning()) {
        if (CameraEngine* refused = video_release())
            probe_.retire(refused);
        return;
    }
    std::fputs("Camera back\n", stderr);
    imgv->camera_lost = false;
    station_event(JsonValue::object().set("event", "camera_back"));
    // The camera's own news replaces its loss, acted on or not.
    retract_camera_error();
    show_status(texts::tr(texts::camera_reconnected));
    if (resume_live_) {
        resume_live_ = false;
        want_live_ = true;
        back_to_live();
    }
}

// The camera the front end held is closed on the probe's thread, and the
// searches look for that same camera: a stills camera stays one, and none
// is ever replaced by the test pattern.
void ZivoCaptureUI::let_camera_go()
{
    const std::string again = video_sourceName();
    if (!again.empty() && again != "pattern")
        video_setSource(again);
    if (CameraEngine* old = video_release())
        probe_.retire(old);
}

// Seen by a draw that found no picture, or by the idle check: memory view,
// and the retries begin.
void ZivoCaptureUI::camera_went()
{
    std::fputs("No camera picture: memory view\n", stderr);
    imgv->camera_lost = true;
    station_event(JsonValue::object().set("event", "camera_lost"));
    let_camera_go();
    resume_live_ = resume_live_ || want_live_ || btn_flicker->value() != 0;
    want_live_ = false;
    btn_live->value(0);
    btn_flicker->value(0);
    imgv->setModeViewer(0, 0, nullptr);
    last_reconnect_ = now_seconds();
    show_camera_error(texts::tr(texts::camera_searching));
}

void ZivoCaptureUI::camera_not_found()
{
    if (stills::isHeldError(stills::lastOpenFailure()))
        show_message(texts::tr(texts::stills_camera_held_waiting));
    else if (source.empty())
        show_message(texts::tr(texts::camera_not_found_searching));
    else
        show_message(texts::format(texts::camera_not_found_searching_source, source));
}

// The window thread's time on a processor and waiting in the run queue (in
// seconds), from the kernel's scheduler statistics; false when unknown.
static bool thread_schedule(double& running, double& queued)
{
    std::FILE* f = std::fopen("/proc/thread-self/schedstat", "r");
    if (f == nullptr)
        return false;
    unsigned long long run = 0, queue = 0;
    const bool read = std::fscanf(f, "%llu %llu", &run, &queue) == 2;
    std::fclose(f);
    running = double(run) * 1e-9;
    queued = double(queue) * 1e-9;
    return read;
}

void ZivoCaptureUI::note_idle_gap()
{
    static const bool on = std::getenv("ZIVO_WINDOW_GAPS") != nullptr;
    if (!on)
        return;
    const double now = now_seconds();
    double running = 0, queued = 0;
    const bool scheduled = thread_schedule(running, queued);
    if (last_idle_ > 0) {
        const double gap = now - last_idle_;
        // Off the processor by its own doing (a lock, a device, a sleep),
        // as opposed to working or waiting for a processor on a busy machine.
        const double blocked =
            scheduled ? std::max(0.0, gap - (running - last_running_) - (queued - last_queued_)) : gap;
        // Every one over 20 ms, and each new longest.
        if (gap > longest_gap_ || gap > 0.02)
            std::fprintf(stderr, "Window gap: %.1f ms\n", gap * 1000);
        if (blocked > longest_blocked_ || blocked > 0.02)
            std::fprintf(stderr, "Window blocked: %.1f ms\n", blocked * 1000);
        longest_gap_ = std::max(longest_gap_, gap);
        longest_blocked_ = std::max(longest_blocked_, blocked);
    }
    last_idle_ = now;
    last_running_ = running;
    last_queued_ = queued;
}

void ZivoCaptureUI::set_onion(bool on)
{
    imgv->onion_skin = on ? 1 : 0;
    btn_onion->value(on ? 1 : 0);
    save_station_settings();
}

void ZivoCaptureUI::set_flicker(bool on)
{
    if (imgv->playing)
        imgv->stop();
    btn_flicker->value(on ? 1 : 0);
    back_to_live();
}

void ZivoCaptureUI::set_live(bool on)
{
    if (imgv->playing)
        imgv->stop();
    want_live_ = on;
    resume_live_ = false;  // the user chose the view
    if (!on)
        btn_flicker->value(0);  // as the viewer does: memory view ends the flicker
    // The strip says the same: the live cell, or the capture before it.
    const int live_cell = timeline->live_cell();
    if (on)
        timeline->select(live_cell);
    else if (timeline->selected() == live_cell && live_cell > 0)
        timeline->select(live_cell - 1);
    back_to_live();
}

void ZivoCaptureUI::play_or_stop()
{
    if (imgv->playing) {
        imgv->stop();
        return;
    }
    ImgList* list = imgv->anim_list;
    const int captures = imglist_getTotalFrames(list);
    if (captures == 0) {
        btn_play->value(0);
        show_status(texts::tr(texts::nothing_to_play));
        return;
    }
    // From the capture selected; from the first with the live cell.
    play_from(std::max(0, timeline->capture_of(timeline->selected())), captures - 1);
}

// Escape never quits (Ctrl+Q and the close button do): it stops playback,
// or leaves memory view.
void ZivoCaptureUI::escape()
{
    if (imgv->playing)
        imgv->stop();
    else if (!want_live_)
        set_live(true);
}

// Captures kept in memory are lost when the program ends: asked first.
bool ZivoCaptureUI::quit_losing_unsaved()
{
    const int n = int(unsaved_.size());
    const std::string question = n == 1 ? texts::tr(texts::quit_losing_one_capture)
                                        : texts::format(texts::quit_losing_captures, n);
    // Enter and Escape keep the program open; only the button loses them.
    return fl_choice("%s", nullptr, texts::tr(texts::do_not_quit_button),
                     texts::tr(texts::quit_and_lose_button), question.c_str()) == 2;
}

// Every thread that can call a camera, a driver or the libraries ends
// before anything static is destroyed: the shots (photographs under way
// are kept and named; removals from the camera still queued are given up),
// the camera search, the thumbnails, then the camera with its live view.
// A thread that does not end in time (a camera that hangs) is left to the
// system: the process ends without destroying what it may still use.
void ZivoCaptureUI::quit()
{
    static bool quitting = false;
    if (quitting)
        return;
    if (!unsaved_.empty() && !quit_signal_received() && !quit_losing_unsaved())
        return;
    quitting = true;
    if (!unsaved_.empty())
        std::fprintf(stderr, "%zu capture(s) kept in memory by a full disk are lost\n",
                     unsaved_.size());
    constexpr std::chrono::seconds kBound(10);
    control_.stop();  // removes its socket
    bool ended = stills_shots.stop(kBound);
    collect_stills();
    ended = probe_.stop(kBound) && ended;
    thumbnails.stop();
    reference_.stop();  // at its next picture
    std::fflush(nullptr);
    if (!ended) {
        std::fputs("Leaving with the camera still busy\n", stderr);
        std::fflush(stderr);
        _exit(0);
    }
    video_close();
    std::exit(0);
}

// ---- Captures -------------------------------------------------------------------

void ZivoCaptureUI::capture()
{
    // A capture kept in memory by a full disk goes into the take first:
    // this press writes it, in its place, and shoots nothing new.
    if (!unsaved_.empty()) {
        write_unsaved();
        return;
    }
    // A lost camera, stills camera or not, takes nothing: no stand-in
    // picture ever goes into the take.
    if (imgv->camera_lost) {
        std::fputs("No camera picture: nothing captured\n", stderr);
        show_camera_error(texts::tr(texts::camera_off_nothing_captured));
        return;
    }
    if (shoot_still())
        return;
    ++pending_captures_;
    // With a capture selected, the next ones go after it.
    const int selected = timeline->capture_of(timeline->selected());
    if (selected >= 0) {
        imgv->capture_point = selected + 1;
        timeline_changed();
        timeline->select(timeline->live_cell());
        want_live_ = true;
    }
    if (imgv->playing) {
        imgv->stop();  // the play command goes back to live view
    } else if (imgv->live == 0 && imgv->flicker == 0) {
        want_live_ = true;
        back_to_live();
    }
}

void ZivoCaptureUI::capture_now()
{
    ImgList* list = imgv->anim_list;
    imgv->go_to_capture_point();
    const int before = imglist_getTotalFrames(list);
    imgv->insert_frame(kFrameTime, next_duration_);
    if (imglist_getTotalFrames(list) == before) {
        std::fputs("No camera picture: nothing captured\n", stderr);
        show_error(texts::tr(texts::no_camera_picture_nothing_captured));
        return;
    }
    // The animation holds a large camera's pictures scaled down; the file
    // gets the camera's own picture. A camera filter works at the
    // animation's size: what it made is what is kept.
    std::unique_ptr<zivo::Frame> full;
    if (take.picture_width > 0 && !imgv->filter_on) {
        full = std::make_unique<zivo::Frame>(take.picture_width, take.picture_height);
        if (video_lastframe(full.get()) != 1)
            full.reset();
    }
    save_at_capture_point(full.get());
}

// Writes the captures just inserted at the capture point, which moves on
// past them; the strip follows.
void ZivoCaptureUI::save_at_capture_point(const zivo::Frame* full)
{
    const std::vector<TakeShot> shots_before = take.shots;
    const int point_before = imgv->capture_point;
    const int cell_before = timeline->selected();
    const int before = int(take.shots.size());
    const int point = imgv->capture_point > 0 && imgv->capture_point < before
                          ? imgv->capture_point
                          : before;
    std::string why;
    if (!save_new_captures(take, imgv->anim_list, point, full, why, &unsaved_))
        save_failed(why);
    captures_added(shots_before, point_before, cell_before);
}

// The captures a full disk kept out of the take go back in at the capture
// point and are written; kept again when the disk is still full.
void ZivoCaptureUI::write_unsaved()
{
    std::vector<UnsavedCapture> kept = std::move(unsaved_);
    unsaved_.clear();
    imgv->go_to_capture_point();
    const zivo::Frame* full = kept.size() == 1 ? kept.front().file.get() : nullptr;
    ImgList* list = imgv->anim_list;
    for (UnsavedCapture& c : kept)
        imglist_insert(list, imgnode_alloc(c.shown.release(), kFrameTime, c.duration));
    const size_t before = take.shots.size();
    save_at_capture_point(full);
    if (take.shots.size() > before)
        show_status(texts::tr(kept.size() == 1 ? texts::kept_capture_written
                                               : texts::kept_captures_written));
}

// After captures went in at the capture point: the point moves past them,
// the strip follows, and the change can be undone.
void ZivoCaptureUI::captures_added(const std::vector<TakeShot>& shots_before, int point_before,
                                   int cell_before)
{
    const int before = int(shots_before.size());
    if (imgv->capture_point > 0 && imgv->capture_point < before)
        imgv->capture_point += int(take.shots.size()) - before;
    pins_follow_take(shots_before);
    const bool was_live = timeline->selected() == timeline->live_cell();
    timeline_changed();
    if (was_live)
        timeline->select(timeline->live_cell());
    if (int(take.shots.size()) != before) {
        std::string files;
        for (size_t i = 0, j = 0; i < take.shots.size(); ++i) {
            if (j < shots_before.size() && take.shots[i].file == shots_before[j].file) {
                ++j;
            } else {
                files += (files.empty() ? "" : " ") + take.shots[i].file;
                station_event(JsonValue::object()
                                  .set("event", "captured")
                                  .set("number", int(i) + 1)
                                  .set("file", take.shots[i].file));
            }
        }
        record_take_step(shots_before, point_before, cell_before,
                         texts::format(texts::change_capture, files));
    }
    update_totals();
}

// Captures before the capture point, where the next one goes.
int ZivoCaptureUI::capture_point_count() const
{
    const int captures = int(take.shots.size());
    const int point = imgv->capture_point;
    return point > 0 && point < captures ? point : captures;
}

void ZivoCaptureUI::save_failed(const std::string& why)
{
    set_filter(0);
    if (unsaved_.empty()) {
        show_message(texts::format(texts::capture_not_saved_dropped, why));
        return;
    }
    show_message(texts::format(texts::capture_not_saved_kept, why));
}

// The last capture of the take leaves it, as any other change: its file goes
// into removed/ unless another line still lists it (a hold).
void ZivoCaptureUI::take_back()
{
    if (take.shots.empty()) {
        show_status(texts::tr(texts::nothing_to_take_back));
        return;
    }
    const std::string file = take.shots.back().file;
    const int left = int(take.shots.size()) - 1;
    const int point = imgv->capture_point;
    const int live = point > 0 && point < left ? point : left;
    const bool was_live = timeline->selected() == timeline->live_cell();
    const int cell = was_live ? live : std::min(timeline->selected(), left);
    if (!change_take(take_edit_back(take), point, cell))
        return;
    station_event(JsonValue::object()
                      .set("event", "taken_back")
                      .set("number", left + 1)
                      .set("file", file));
    const bool still_listed = std::any_of(take.shots.begin(), take.shots.end(),
                                          [&](const TakeShot& s) { return s.file == file; });
    show_status(texts::format(still_listed ? texts::capture_taken_back_still_listed
                                           : texts::capture_taken_back_removed,
                              file)
                    .c_str());
}

void ZivoCaptureUI::change_duration(int delta)
{
    if (selected_capture() >= 0) {
        change_selected_duration(delta);  // the capture shown, not the next one
    } else {
        const int value = next_duration_ + delta;
        if (value >= 1 && value <= kTakeMaxDuration)
            next_duration_ = value;
    }
    sync_duration();
}

// The control edited by hand (its arrows, or a value typed): the same as
// the keys.
void ZivoCaptureUI::duration_edited()
{
    const int value = std::max(1, std::min(kTakeMaxDuration, int(cnt_duration->value())));
    run_command("duration", {{"value", std::to_string(value)}});
}

void ZivoCaptureUI::set_duration(int value)
{
    const int capture = selected_capture();
    if (capture >= 0 && size_t(capture) < take.shots.size()) {
        change_selected_duration(value - take.shots[size_t(capture)].duration);
    } else {
        next_duration_ = value;
    }
    sync_duration();
}

void ZivoCaptureUI::sync_duration()
{
    const int capture = selected_capture();
    const bool chosen = capture >= 0 && size_t(capture) < take.shots.size();
    const int value = chosen ? take.shots[size_t(capture)].duration : next_duration_;
    if (int(cnt_duration->value()) != value)
        cnt_duration->value(value);
    const std::string label = chosen ? texts::format(texts::duration_of_capture_label, capture + 1)
                                     : texts::tr(texts::duration_of_next_label);
    if (label != duration_label_) {
        duration_label_ = label;
        cnt_duration->copy_label(label.c_str());
        // The label stands outside the control, on the window's own box:
        // redrawn with it, so that no trace of a longer one stays.
        win_principal->redraw();
    }
}

// Captures the camera filter kept during a draw are written like the others.
void ZivoCaptureUI::after_draw()
{
    if (imgv->camera_lost && (want_live_ || btn_flicker->value() != 0))
        camera_went();
    if (size_t(imglist_getTotalFrames(imgv->anim_list)) > take.shots.size())
        save_at_capture_point();
}

void ZivoCaptureUI::viewer_drawn(void* self)
{
    auto* ui = static_cast<ZivoCaptureUI*>(self);
    ui->after_draw();
    ui->show_playhead();
    ui->sound_news();
}

// The strip marks the capture being played, and keeps it in view.
void ZivoCaptureUI::show_playhead()
{
    ImgList* list = imgv->anim_list;
    const bool playing = imgv->playing && list != nullptr;
    timeline->set_playhead(playing ? imglist_getCurrentFnum(list) - 1 : -1);
}

void ZivoCaptureUI::update_totals()
{
    ImgList* list = imgv->anim_list;
    const int rate = take.rate > 0 ? take.rate : kTakeDefaultRate;
    const int frames = imglist_getTotalRealFrames(list);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", double(frames) / rate);
    for (char* c = seconds; *c != '\0'; ++c)
        if (*c == '.')
            *c = ',';  // 1,5 s
    const std::string text =
        texts::format(texts::capture_totals, imglist_getTotalFrames(list), frames, seconds, rate);
    if (totals_ != text) {
        totals_ = text;
        box_totals->copy_label(text.c_str());
    }
}

// ---- Camera filter, camera settings, export ---------------------------------------

void ZivoCaptureUI::choose_filter()
{
    if (imgv->filter_on) {
        set_filter(0);
        return;
    }
    btn_filter->value(0);
    const std::string start = std::string(plugin_path(0)) + "/";
    const char* chosen = fl_file_chooser(texts::tr(texts::choose_camera_filter), "*.lua",
                                          start.c_str(), 0);
    if (chosen == nullptr)
        return;
    const std::string path = chosen;  // the chooser's buffer is reused
    plugin_select(0, path.c_str());
    if (plugin_loaded(0) != 1)
        return;  // the plugin host has said why
    camfilter_init(imgv->live_frame, 0);
    set_filter(1);
}

void ZivoCaptureUI::set_filter(int on)
{
    const bool was_on = imgv->filter_on != 0;
    imgv->filter_on = on ? 1 : 0;
    btn_filter->value(on ? 1 : 0);
    // The script may be the one asking, from inside its own call: it is
    // closed once that call is over.
    if (was_on && !on)
        Fl::add_timeout(0.0, close_filter, this);
}

void ZivoCaptureUI::close_filter(void*)
{
    camfilter_close();
}

void ZivoCaptureUI::camera_settings()
{
    if (stills_settings())
        return;
    if (imgv->camera_lost || !video_hasSettingsDialog()) {
        show_status(texts::tr(imgv->camera_lost ? texts::camera_off_no_settings
                                                : texts::camera_without_settings_window));
        return;
    }
    busy_ = true;
    video_showSettingsDialog();
    busy_ = false;
    // A grab that does not start again is a lost camera, seen at the next
    // idle pass.
}

void ZivoCaptureUI::export_take()
{
    if (imgv->playing)
        imgv->stop();
    if (imglist_getTotalFrames(imgv->anim_list) == 0) {
        show_status(texts::tr(texts::nothing_to_export));
        return;
    }
    // Beside the take's folder, named after it.
    std::string name;
    busy_ = true;
    const ExportPreset* preset = nullptr;
    if (ask_export_name(take.dir + ".avi", name, &preset)) {
        // From the take's files, at the camera's size: the animation in
        // memory is kept within 1920x1080 for the screen.
        TakeList list;
        list.rate = take.rate;
        list.shots = take.shots;
        list.rotation = take.rotation;
        list.sound = take.sound;  // the film carries the take's sound
        const ExportResult result = ::export_take(win_principal, take.dir, list, name, preset);
        if (result == kExportWritten) {
            show_status(texts::format(texts::animation_exported_to, name).c_str());
            station_event(JsonValue::object()
                              .set("event", "exported")
                              .set("number", int(take.shots.size()))
                              .set("file", name));
        } else if (result == kExportCancelled) {
            show_status(texts::tr(texts::export_cancelled));
        } else {
            show_message(
                texts::format(texts::export_failed, name, export_failure_reason(name)));
        }
    }
    busy_ = false;
}

// ---- Idle refresh and messages ------------------------------------------------------

// Draws the live view whenever a camera picture is there (never waiting for
// one), takes the captures asked for, and redraws the memory view now and
// then. The pauses keep a waiting loop from spinning.
void ZivoCaptureUI::idle()
{
    note_idle_gap();
    serve_control();  // answers "busy" while a dialog has the window
    hooks_finished();
    interval_tick();
    if (imgv->drawing()) {
        usleep(1000);
        return;
    }
    if (quit_signal_received())
        quit();
    collect_stills();
    probe_found();
    reference_poll();
    if (!imgv->camera_lost && !imgv->playing && video_waitframe(0) < 0) {
        camera_went();  // stopped with nothing left to show, whatever the view
        return;
    }
    if (imgv->camera_lost && !imgv->playing && !probe_.searching() &&
        now_seconds() - last_reconnect_ >= kReconnectSeconds) {
        reconnect(true);
        return;
    }
    if (pending_captures_ > 0 && !imgv->playing && video_frameReady()) {
        --pending_captures_;
        capture_now();
        return;
    }
    if (imgv->live != 0 || imgv->flicker != 0) {
        if (video_frameReady())
            imgv->redraw();
        else
            usleep(1000);
    } else if (!imgv->playing) {
        const double now = now_seconds();
        if (now - last_memory_draw_ >= kMemoryRedrawSeconds) {
            last_memory_draw_ = now;
            imgv->redraw();
        } else {
            usleep(2000);
        }
    }
    update_totals();
    sync_duration();
    show_playhead();
    sound_news();
    timeline->poll();
}

void capture_idle(void* ui)
{
    static_cast<ZivoCaptureUI*>(ui)->idle();
}
