// Test shots: a picture to check the set's light, written into DIR/tests/
// (never into the take) and shown beside the film's last capture.
#include "capture_app/zivo_capture_ui.h"

#include "capture/video_capture.h"
#include "capture_app/take_pictures.h"
#include "frames/frame.h"
#include "stills_camera/open_camera.h"
#include "stills_camera/stills_camera.h"
#include "texts/capture_texts.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// "test_NNNNN", numbered after the test shots already there.
std::string next_test_name(const std::string& tests_dir)
{
    std::error_code ec;
    for (int n = 1; n < 100000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "test_%05d", n);
        if (!std::filesystem::exists(tests_dir + "/" + name + ".jpg", ec) && !ec)
            return name;
    }
    return "";
}

}  // namespace

void ZivoCaptureUI::test_shot()
{
    // A stills camera takes its full photograph, as Space would.
    std::shared_ptr<stills::StillsCamera> camera = stills::openCamera();
    if (camera && !camera->lost() && !imgv->camera_lost) {
        if (imgv->playing)
            imgv->stop();
        stills_shots.shoot(take.dir, imgv->anim_list->width, imgv->anim_list->height, 1, true);
        show_status(texts::tr(texts::test_shot_photographing));
        return;
    }
    if (take.picture_width <= 0 && take.picture_height <= 0 && video_w() <= 0) {
        show_error(texts::tr(texts::test_shot_without_camera));
        return;
    }
    const int width = take.picture_width > 0 ? take.picture_width : video_w();
    const int height = take.picture_height > 0 ? take.picture_height : video_h();
    zivo::Frame frame(width, height);
    const bool got = video_lastframe(&frame) == 1;
    // The view's own picture when the camera's full one is not at hand.
    if (!got && imgv->live_frame == nullptr) {
        std::fputs("Test shot: no camera picture\n", stderr);
        show_error(texts::tr(texts::test_shot_no_camera_picture));
        return;
    }
    if (!got)
        frame = *imgv->live_frame;
    const std::string dir = take.dir + "/tests";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string name = ec ? "" : next_test_name(dir);
    if (name.empty() || !write_take_picture(frame, dir + "/" + name + ".jpg")) {
        const int err = ec ? ec.value() : errno;
        std::fprintf(stderr, "Test shot not written: %s\n", std::strerror(err));
        show_error(texts::format(texts::test_shot_not_written, std::strerror(err)));
        return;
    }
    test_shot_taken(imgv->live_frame != nullptr ? *imgv->live_frame : frame, name + ".jpg");
}

// A stills camera's test photograph, on disk under hidden names in the
// take's folder: renamed into tests/, and out of the camera as a shot is.
void ZivoCaptureUI::keep_test_still(StillsShot& shot)
{
    const std::string dir = take.dir + "/tests";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string name = ec ? "" : next_test_name(dir);
    int err = name.empty() ? (ec ? ec.value() : EEXIST)
                           : take_move_no_replace(shot.jpeg_temp, dir + "/" + name + ".jpg");
    if (err != 0) {
        // The photograph stays where it was written, in sight, and in the camera.
        std::fprintf(stderr, "Test photograph left in %s: %s\n", shot.jpeg_temp.c_str(),
                     std::strerror(err));
        show_error(texts::format(texts::test_photo_not_moved, std::strerror(err)));
        return;
    }
    std::string said = name + ".jpg";
    if (!shot.raw_temp.empty()) {
        if (take_move_no_replace(shot.raw_temp, dir + "/" + name + shot.raw_ext) == 0)
            said += " + " + name + shot.raw_ext;
        else
            shot.keep_in_camera = true;  // the RAW is only there
    }
    if (!shot.keep_in_camera)
        stills_shots.remove_from_camera(shot.camera_files);
    test_shot_taken(*shot.frame, said);
}

// Said, told to the control connection, and shown beside the last capture
// until the view goes live again.
void ZivoCaptureUI::test_shot_taken(const zivo::Frame& picture, const std::string& files)
{
    std::printf("Test shot tests/%s\n", files.c_str());
    std::fflush(stdout);
    const std::string first = files.substr(0, files.find(' '));
    station_event(JsonValue::object().set("event", "test_shot").set("file", "tests/" + first));
    // Memory view of the capture before the live cell: the picture the
    // next capture follows.
    timeline->select(timeline->live_cell());
    set_live(false);
    imgv->test_shot = std::make_unique<zivo::Frame>(picture);
    imgv->test_shot_beside = true;
    imgv->redraw();
    show_status(texts::format(texts::test_shot_taken, files).c_str());
}
