// The capture program's window under X, fed by a live source: camera
// pictures drawn per second, and the time from a Space key event to the
// capture's file on disk (with, apart, the time of writing it). The
// processor time per picture drawn counts this program and, when
// ZIVO_XVFB_PID names it, the X server that shows the window.
// Usage: capture_live SOURCE SECONDS DIR [quick]  (needs DISPLAY; `quick`
// leaves out the Space timings)
#include "bench/window_driving.h"
#include "capture/video_capture.h"
#include "capture_app/take_pictures.h"
#include "capture_app/zivo_capture_ui.h"

#include <FL/Fl.H>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

double own_cpu_seconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// User + system time of another process, from /proc (0 when unknown).
double process_cpu_seconds(const char* pid)
{
    if (pid == nullptr)
        return 0;
    std::ifstream in(std::string("/proc/") + pid + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto paren = text.rfind(')');
    if (paren == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(paren + 2));
    std::string f;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14)
            utime = std::atof(f.c_str());
        if (i == 15)
            stime = std::atof(f.c_str());
    }
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: capture_live SOURCE SECONDS DIR [quick]\n");
        return 2;
    }
    const double seconds = std::atof(argv[2]);
    Fl_Double_Window* window = nullptr;
    ZivoCaptureUI* ui = open_capture_window(argv[1], argv[3], window);
    if (ui == nullptr)
        return 1;

    run_for(1.0);  // settle
    const char* server = std::getenv("ZIVO_XVFB_PID");
    const long drawn0 = ui->imgv->live_pictures;
    const double cpu0 = own_cpu_seconds(), server0 = process_cpu_seconds(server);
    const double t0 = now();
    run_for(seconds);
    const long drawn = ui->imgv->live_pictures - drawn0;
    const double rate = drawn / (now() - t0);
    const double cpu = own_cpu_seconds() - cpu0;
    const double server_cpu = process_cpu_seconds(server) - server0;
    std::printf("%dx%d: live pictures drawn per second: %.1f\n", video_w(), video_h(), rate);
    if (drawn > 0)
        std::printf("processor time per picture: %.1f ms (program %.1f ms, X server %.1f ms)\n",
                    (cpu + server_cpu) * 1e3 / drawn, cpu * 1e3 / drawn,
                    server_cpu * 1e3 / drawn);
    if (argc == 5)
        return 0;

    const std::vector<double> to_file = space_to_file_times(ui, window, 20);
    std::vector<double> writing;
    ImgNode* last = ui->imgv->anim_list->first;
    const std::string scratch = std::string(argv[3]) + "/bench.jpg";
    for (int i = 0; i < 20; ++i) {
        const double start = now();
        write_take_picture(*last->frame, scratch);
        writing.push_back(now() - start);
    }
    std::printf("Space to file: median %.1f ms; writing the picture alone: median %.1f ms\n",
                median(to_file) * 1e3, median(writing) * 1e3);
    std::printf("picture: %s/%s\n", argv[3], ui->take.shots.front().file.c_str());
    return 0;
}
