// zivo-capture [--source SOURCE] [DIR]: the program at the camera. Every
// capture goes at once into the take's folder DIR; starting on an existing
// take resumes it.
#include "capture/camera_engine.h"
#include "capture/camera_tool.h"
#include "files/printable_text.h"
#include "capture/video_capture.h"
#include "capture_app/capture_hooks.h"
#include "capture_app/capture_options.h"
#include "capture_app/quit_signal.h"
#include "take/take.h"
#include "capture_app/zivo_capture_ui.h"
#include "files/file_errors.h"
#include "plugins/plugin_host.h"
#include "texts/capture_texts.h"
#include "window_look/window_look.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    texts::use_reader_language();
    CaptureOptions options;
    std::string error;
    if (!parse_capture_options(argc, argv, options, error)) {
        std::fprintf(stderr, "zivo-capture: %s\n%s", printable(error).c_str(), capture_usage());
        return 2;
    }
    if (options.help) {
        std::fputs(capture_usage(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("zivo-capture %s\n", ZIVO_VERSION);
        return 0;
    }
    if (options.has_source)
        setenv("ZIVO_VDIG_SOURCE", options.source.c_str(), 1);

    auto* ui = new ZivoCaptureUI();  // lives as long as the process
    ui->source = options.source;
    ui->control_asked = options.control;
    ui->control_port_asked = options.control_port;
    capture_hooks_attach(ui);

    const std::string dir = options.dir.empty() ? take_default_dir() : options.dir;
    // Held before the take is read: a second program on the same folder
    // could otherwise list or number a picture this one is writing.
    std::error_code made;
    std::filesystem::create_directories(dir, made);
    errno = made.value();
    TakeOpenReport opened;
    if (!take_lock(dir) || !take_open(ui->take, dir, opened)) {
        const int err = errno;
        look_portuguese_dialogs();
        const std::string why = err == EWOULDBLOCK ? texts::tr(texts::take_folder_open_elsewhere)
                                                   : file_error_text(err);
        fl_alert("%s", texts::format(texts::take_folder_not_opened, why, dir).c_str());
        return 1;
    }
    plugin_setup(ZIVO_DATA_DIR);

    quit_signal_watch();
    // The camera first: the animation takes its picture size, so that a
    // capture is never cropped (scaled down to fit 1920x1080 when larger).
    // Only a real camera: one that does not answer is looked for again and
    // again once the window runs, never replaced by a stand-in.
    const bool found = video_open(config_filename(), CameraTool::kLiveCameraKind) == 1;
    // Without a camera the front end's default size comes with video_w().
    // A turned take sees the camera's pictures turned.
    video_set_turn(ui->take.rotation);
    ui->set_camera_size(video_turned_w(), video_turned_h());

    Fl_Double_Window* window = ui->make_window();
    ui->set_language_ui();
    ui->imgv->mode = 0;  // camera
    const int live = ui->imgv->initialize(ui->animation_width(), ui->animation_height());
    ui->start(live);
    if (!found)
        ui->camera_not_found();
    ui->take_opened(opened);
    ui->open_control();  // after the preferences, which may ask for it

    window->show(1, argv);
    capture_keys_attach(ui);
    Fl::add_idle(capture_idle, ui);
    return Fl::run();
}
