// Space with a stills camera: the camera's own photograph, taken on the shot
// worker, becomes the next capture of the take once it is safely on disk.
#include "capture_app/zivo_capture_ui.h"
#include "media/turned_picture.h"

#include "capture/stills_settings.h"
#include "capture_app/stills_settings_dialog.h"
#include "files/file_paths.h"
#include "stills_camera/open_camera.h"
#include "texts/capture_texts.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Every capture the system makes lasts 3 hundredths of a second per frame.
constexpr int kFrameTime = 3;

std::string base_name(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

}  // namespace

std::string stills_shot_failure_text(const StillsShot& shot)
{
    // One line of the status bar each: the cause, where the photograph is,
    // and what Space does now.
    if (shot.damaged) {
        std::string kept;
        for (const std::string& f : shot.damaged_files)
            kept = kept.empty() ? base_name(f)
                                : texts::format(texts::two_file_names, kept, base_name(f));
        return texts::format(texts::photo_damaged, kept.empty() ? shot.camera_name : kept);
    }
    if (shot.lost && shot.fired)
        return shot.camera_name.empty()
                   ? texts::tr(texts::camera_stopped_after_firing)
                   : texts::format(texts::camera_stopped_after_firing_named, shot.camera_name);
    if (shot.lost)
        return texts::tr(texts::photo_not_taken_camera_silent);
    if (shot.busy)
        return texts::tr(texts::photo_not_taken_camera_busy);
    if (shot.no_jpeg)
        return texts::tr(texts::photo_raw_only);
    if (shot.fired)
        return texts::tr(texts::photo_not_written_kept_in_camera);
    return texts::tr(texts::photo_not_taken_camera_refused);
}

bool ZivoCaptureUI::shoot_still()
{
    std::shared_ptr<stills::StillsCamera> camera = stills::openCamera();
    if (!camera || camera->lost())
        return false;
    if (imgv->playing)
        imgv->stop();
    ImgList* list = imgv->anim_list;
    stills_shots.shoot(take.dir, list->width, list->height, next_duration_);
    show_stills_status();
    return true;
}

void ZivoCaptureUI::show_stills_status()
{
    const int pending = stills_shots.pending();
    if (pending == 1)
        show_status(texts::tr(texts::photographing));
    else if (pending > 1)
        show_status(texts::format(texts::photographing_more_queued, pending - 1).c_str());
}

void ZivoCaptureUI::lock_stills_settings(bool on)
{
    stills_settings_locked_ = on;
    show_error(texts::tr(on ? texts::stills_settings_locked : texts::stills_settings_unlocked));
}

bool ZivoCaptureUI::stills_settings()
{
    std::shared_ptr<stills::StillsCamera> camera = stills::openCamera();
    if (!camera || camera->lost())
        return false;
    if (imgv->camera_lost)
        return false;
    if (stills_settings_locked_) {
        show_error(texts::tr(texts::stills_settings_locked_for_take));
        return true;
    }
    // Shots still waiting are taken first: the camera's queue keeps order.
    busy_ = true;
    show_stills_settings(camera, stills_shots, stills_settings_file());
    busy_ = false;
    return true;
}

// A stills camera just opened (at start or again after it came back) gets
// the values remembered for its model, so that exposure and white balance
// hold from one session to the next.
void ZivoCaptureUI::apply_remembered_settings()
{
    const unsigned long number = stills::openCameraNumber();
    if (number == stills_camera_seen_)
        return;
    stills_camera_seen_ = number;
    std::shared_ptr<stills::StillsCamera> camera = stills::openCamera();
    if (!camera)
        return;
    if (!camera->liveView())
        show_message(texts::tr(texts::camera_without_live_view));
    stills_settings_take_over(stills_settings_file(), stills_settings_old_file());
    const std::vector<StillsSetting> values =
        stills_settings_read(stills_settings_file(), camera->name().model);
    // A take resumed that was shot with other settings: offered back once.
    if (!take_settings_checked_) {
        take_settings_checked_ = true;
        const std::string model = camera->name().model;
        std::vector<StillsSetting> shot_with =
            stills_settings_read(stills_take_settings_file(take.dir), model);
        if (!shot_with.empty()) {
            take_settings_model_ = model;
            take_settings_ = shot_with;
        }
        if (!take.shots.empty() && !shot_with.empty() && shot_with != values) {
            take_settings_offer_ = shot_with;
            Fl::add_timeout(0.0, ask_take_settings, this);
        }
    }
    if (values.empty())
        return;
    StillsShots* shots = &stills_shots;
    shots->run([camera, values, shots] {
        std::string refused;
        for (const StillsSetting& v : values) {
            std::string why;
            if (camera->setValue(v.first, v.second, why) < 0) {
                std::fprintf(stderr, "The camera refused the remembered %s = %s: %s\n",
                             v.first.c_str(), v.second.c_str(), why.c_str());
                refused += (refused.empty() ? "" : ", ") + v.first + " = " + v.second;
            } else {
                std::fprintf(stderr, "Camera setting %s = %s applied again\n", v.first.c_str(),
                             v.second.c_str());
            }
        }
        if (!refused.empty())
            shots->tell(texts::format(texts::camera_refused_remembered_settings, refused));
    });
}

// The take keeps the settings it is being shot with, so that resuming it
// another day can give the camera the same look.
void ZivoCaptureUI::record_take_settings()
{
    std::shared_ptr<stills::StillsCamera> camera = stills::openCamera();
    if (!camera)
        return;
    const std::string model = camera->name().model;
    const std::vector<StillsSetting> values = stills_settings_read(stills_settings_file(), model);
    if (model == take_settings_model_ && values == take_settings_)
        return;
    if (values.empty() && take_settings_model_.empty())
        return;  // nothing set yet that the take could give back
    if (stills_settings_write(stills_take_settings_file(take.dir), model, values)) {
        take_settings_model_ = model;
        take_settings_ = values;
    }
}

void ZivoCaptureUI::ask_take_settings(void* self)
{
    auto* ui = static_cast<ZivoCaptureUI*>(self);
    if (ui->message_open_) {
        Fl::repeat_timeout(0.2, ask_take_settings, self);
        return;
    }
    std::string listed;
    for (const StillsSetting& v : ui->take_settings_offer_)
        listed += (listed.empty() ? "" : ", ") + v.first + " = " + v.second;
    ui->message_open_ = true;
    ui->busy_ = true;
    const int answer =
        fl_choice("%s", texts::tr(texts::keep_current_settings_button),
                  texts::tr(texts::apply_take_settings_button), nullptr,
                  texts::format(texts::take_settings_question, listed).c_str());
    ui->busy_ = false;
    ui->message_open_ = false;
    std::shared_ptr<stills::StillsCamera> camera = stills::openCamera();
    if (answer != 1 || !camera) {
        ui->show_status(texts::tr(texts::camera_keeps_current_settings));
        return;
    }
    const std::vector<StillsSetting> values = ui->take_settings_offer_;
    const std::string file = stills_settings_file();
    StillsShots* shots = &ui->stills_shots;
    shots->run([camera, values, shots, file] {
        std::string refused;
        for (const StillsSetting& v : values) {
            std::string why;
            if (camera->setValue(v.first, v.second, why) < 0) {
                std::fprintf(stderr, "The camera refused the take's %s = %s: %s\n",
                             v.first.c_str(), v.second.c_str(), why.c_str());
                refused += (refused.empty() ? "" : ", ") + v.first + " = " + v.second;
            } else {
                stills_settings_remember(file, camera->name().model, v.first, v.second);
            }
        }
        if (!refused.empty())
            shots->tell(texts::format(texts::camera_refused_take_settings, refused));
    });
    ui->show_status(texts::tr(texts::camera_gets_take_settings));
}

void ZivoCaptureUI::collect_stills()
{
    apply_remembered_settings();
    std::string message;
    while (stills_shots.collect_message(message))
        show_message(message);
    StillsShot shot;
    bool any = false;
    while (stills_shots.collect(shot)) {
        any = true;
        keep_still(shot);
    }
    if (any && stills_shots.pending() > 0)
        show_stills_status();
}

// Names the photograph in the take (a rename of what is already on disk),
// lists it, and puts its picture at the end of the animation.
void ZivoCaptureUI::keep_still(StillsShot& shot)
{
    if (!shot.ok) {
        // Said on the status line, never in a box: the next Space must
        // shoot again, not close a message.
        std::fprintf(stderr, "The shot failed: %s\n", shot.why.c_str());
        show_error(stills_shot_failure_text(shot));
        return;
    }
    if (shot.test)
        return keep_test_still(shot);
    // At the capture point, as a camera picture goes: named and listed in
    // one change of the take.
    const std::vector<TakeShot> shots_before = take.shots;
    const int point_before = imgv->capture_point;
    const int cell_before = timeline->selected();
    const int point = capture_point_count();
    TakeNewCapture capture{shot.jpeg_temp, shot.duration, shot.raw_temp, shot.raw_ext};
    std::string why;
    if (!take_apply(take, take_edit_capture(take, size_t(point), {capture}), why)) {
        // Nothing is lost: the files stay where they are, and the camera
        // keeps its photograph.
        std::fprintf(stderr, "The photograph is not in the take: %s\n", why.c_str());
        set_filter(0);
        // Kept in sight, under the camera's name: a hidden name would be
        // cleared away when the take is opened again.
        std::string kept = shot.jpeg_temp;
        const std::string stem = shot.camera_name.substr(0, shot.camera_name.rfind('.'));
        const char prefix[] = "foto_fora_da_tomada_";
        std::string visible = photo_beside_take(take.dir, prefix, shot.camera_name);
        if (take_move_no_replace(shot.jpeg_temp, visible) == 0)
            kept = visible;
        if (!shot.raw_temp.empty()) {
            visible = photo_beside_take(take.dir, prefix, stem + shot.raw_ext);
            if (take_move_no_replace(shot.raw_temp, visible) == 0)
                shot.raw_temp = visible;
        }
        std::fprintf(stderr, "It stays in the camera and in %s%s%s\n", kept.c_str(),
                     shot.raw_temp.empty() ? "" : " and ", shot.raw_temp.c_str());
        show_error(texts::format(texts::photo_kept_aside, base_name(kept), why));
        return;
    }
    const TakeShot& kept = take.shots[size_t(point)];
    const std::string name = kept.file;
    const std::string raw = kept.raw;
    ImgList* list = imgv->anim_list;
    // A turned take shows the photograph turned, read back from its file.
    if (take.rotation != 0 &&
        !read_JPEG_fitted_turned((take.dir + "/" + name).c_str(), shot.frame->GetData(),
                                 list->width, list->height, take.rotation))
        std::fprintf(stderr, "Cannot read %s back to turn it\n", name.c_str());
    imgv->go_to_capture_point();
    imglist_insert(list, imgnode_alloc(shot.frame.release(), kFrameTime, shot.duration));
    captures_added(shots_before, point_before, cell_before);
    if (!shot.keep_in_camera)
        stills_shots.remove_from_camera(shot.camera_files);
    record_take_settings();
    std::printf("Shot %s%s%s\n", name.c_str(), raw.empty() ? "" : " + ", raw.c_str());
    const std::string files = raw.empty() ? name : name + " + " + raw;
    show_status(texts::format(texts::photo_written, files).c_str());
    update_totals();
}
