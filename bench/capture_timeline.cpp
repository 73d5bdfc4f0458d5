// zivo-capture with a long take against a short one, in one run: the time
// from a Space key event to the capture's file on disk, the time to draw the
// strip of thumbnails (scrolled to the end), and the memory the thumbnails
// of the whole take hold.
// Usage: capture_timeline SOURCE DIR  (DIR holds a take; needs DISPLAY)
#include "bench/window_driving.h"
#include "capture/video_capture.h"
#include "capture_app/zivo_capture_ui.h"

#include <FL/Fl.H>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: capture_timeline SOURCE DIR\n");
        return 2;
    }
    Fl_Double_Window* window = nullptr;
    ZivoCaptureUI* ui = open_capture_window(argv[1], argv[2], window);
    if (ui == nullptr)
        return 1;
    run_for(1.0);
    const size_t captures = ui->take.shots.size();

    // Every thumbnail of the take, made and held.
    const double t0 = now();
    for (const TakeShot& shot : ui->take.shots)
        ui->thumbnails.get(shot.file);
    ui->thumbnails.wait_idle();
    const double making = now() - t0;

    std::vector<double> drawing;
    for (int i = 0; i < 50; ++i) {
        ui->timeline->select(ui->timeline->live_cell() - (i % 2) * 7);
        const double start = now();
        ui->timeline->redraw();
        Fl::flush();
        drawing.push_back(now() - start);
    }

    const std::vector<double> to_file = space_to_file_times(ui, window, 20);
    std::printf("captures %zu: Space to file median %.2f ms; strip drawn median %.3f ms; "
                "thumbnails %.1f MB (made in %.1f s)\n",
                captures, median(to_file) * 1e3, median(drawing) * 1e3,
                ui->thumbnails.bytes() / 1e6, making);
    return 0;
}
