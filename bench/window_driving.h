// What the capture program's benchmarks share: the capture window opened on
// a take as the program opens it, a steady clock in seconds, the event loop
// run for a while, a median, and Space as the window gets it.
#ifndef ZIVO_BENCH_WINDOW_DRIVING_H
#define ZIVO_BENCH_WINDOW_DRIVING_H

#include "capture/video_capture.h"
#include "capture_app/zivo_capture_ui.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

inline double now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

inline void run_for(double seconds)
{
    const double end = now() + seconds;
    while (now() < end)
        Fl::wait(0.01);
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// What the window receives when Space is pressed.
inline void press_space(Fl_Window* window)
{
    static char space[] = " ";
    Fl::e_keysym = ' ';
    Fl::e_state = 0;
    Fl::e_text = space;
    Fl::e_length = 1;
    Fl::handle(FL_KEYBOARD, window);
}

// Seconds from Space to the capture being listed in the take, `count`
// times, the window running a little between presses.
inline std::vector<double> space_to_file_times(ZivoCaptureUI* ui, Fl_Window* window, int count)
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        const size_t before = ui->take.shots.size();
        const double start = now();
        press_space(window);
        while (ui->take.shots.size() == before)
            Fl::wait(0.0);
        times.push_back(now() - start);
        run_for(0.05);
    }
    return times;
}

// The capture window on the take in `dir`, live from `source`, shown and
// answering keys; null when the take or the camera cannot be opened.
inline ZivoCaptureUI* open_capture_window(const char* source, const char* dir,
                                          Fl_Double_Window*& window)
{
    setenv("ZIVO_VDIG_SOURCE", source, 1);
    auto* ui = new ZivoCaptureUI();
    if (!take_open(ui->take, dir) || video_open("none", 0) != 1)
        return nullptr;
    window = ui->make_window();
    ui->set_language_ui();
    ui->imgv->mode = 0;
    ui->set_camera_size(video_w(), video_h());
    ui->start(ui->imgv->initialize(ui->animation_width(), ui->animation_height()));
    window->show();
    capture_keys_attach(ui);
    Fl::add_idle(capture_idle, ui);
    return ui;
}

#endif
