// zivo-capture's strip of captures: the resident memory of the window on a
// take with the strip in use (every cell drawn once, so every thumbnail
// made and held) against the same window with the strip hidden, and the
// time to scroll the strip one step and draw it.
// Usage: capture_strip SOURCE DIR strip|nostrip  (needs DISPLAY)
#include "bench/window_driving.h"
#include "capture_app/zivo_capture_ui.h"

#include <FL/Fl.H>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Resident memory in MB, from the kernel's account of this process.
double resident_mb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: capture_strip SOURCE DIR strip|nostrip\n");
        return 2;
    }
    const bool strip = std::strcmp(argv[3], "strip") == 0;
    Fl_Double_Window* window = nullptr;
    ZivoCaptureUI* ui = open_capture_window(argv[1], argv[2], window);
    if (ui == nullptr)
        return 1;
    Timeline* timeline = ui->timeline;
    if (!strip)
        timeline->hide();
    run_for(1.0);
    std::vector<double> steps;
    int cells_drawn = 0;
    if (strip) {
        // From the start to the end one screenful at a time: every cell
        // drawn, every thumbnail asked for.
        timeline->scroll_to(0);
        for (int at = 0; at <= timeline->scroll_most(); at += timeline->w() - 4) {
            timeline->scroll_to(at);
            Fl::flush();
            ui->thumbnails.wait_idle();
        }
        ui->thumbnails.wait_idle();
        // One wheel step (a cell) at a time, drawn at once.
        for (int i = 0; i < 200; ++i) {
            const int at = (i * 977) % (timeline->scroll_most() + 1);
            const double start = now();
            timeline->scroll_to(at);
            timeline->redraw();  // drawn even where the step did not move it
            Fl::flush();
            steps.push_back(now() - start);
            cells_drawn = std::max(cells_drawn, timeline->visible_count());
        }
    }
    run_for(0.5);
    std::printf("captures %zu, strip %s: resident %.1f MB; thumbnails %.1f MB; "
                "scroll step median %.3f ms; cells drawn %d\n",
                ui->take.shots.size(), strip ? "on" : "off", resident_mb(),
                ui->thumbnails.bytes() / 1e6, steps.empty() ? 0.0 : median(steps) * 1e3, cells_drawn);
    return 0;
}
