// A stills camera's shot in the capture window, `count` times: from a Space
// key event to the photograph on disk (taken, downloaded, written and synced
// under its temporary name: safe), and to the photograph listed in the take
// (checked whole, decoded for the view, named); and, as the floor no shot
// goes under, writing and syncing the last photograph's bytes as a new file.
// Prints every time, one a line, for the script to compare with gphoto2's.
// Usage: stills_shot SOURCE COUNT DIR  (needs DISPLAY)
#include "bench/window_driving.h"
#include "capture_app/stills_shots.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

struct ShotTimes {
    double on_disk = 0;
    double listed = 0;
};

ShotTimes time_shot(ZivoCaptureUI* ui, Fl_Window* window)
{
    const size_t before = ui->take.shots.size();
    const int written = ui->stills_shots.photos_on_disk();
    ShotTimes t;
    const double start = now();
    press_space(window);
    while (ui->take.shots.size() == before) {
        Fl::wait(0.0);
        if (t.on_disk == 0 && ui->stills_shots.photos_on_disk() > written)
            t.on_disk = now() - start;
    }
    t.listed = now() - start;
    if (t.on_disk == 0)  // seen only with the listing
        t.on_disk = t.listed;
    run_for(0.05);
    return t;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: stills_shot SOURCE COUNT DIR\n");
        return 2;
    }
    const int count = std::atoi(argv[2]);
    Fl_Double_Window* window = nullptr;
    ZivoCaptureUI* ui = open_capture_window(argv[1], argv[3], window);
    if (ui == nullptr)
        return 1;
    run_for(1.0);  // settle
    // The first shot encodes the driver's picture: left out.
    time_shot(ui, window);
    for (int i = 0; i < count; ++i) {
        const ShotTimes t = time_shot(ui, window);
        std::printf("disk %.2f\nspace %.2f\n", t.on_disk * 1e3, t.listed * 1e3);
    }

    std::ifstream in(std::string(argv[3]) + "/" + ui->take.shots.back().file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string photo = bytes.str();
    std::printf("bytes %zu\n", photo.size());
    for (int i = 0; i < count; ++i) {
        const std::string path = std::string(argv[3]) + "/.floor." + std::to_string(i);
        const double start = now();
        if (write_synced_file(path, photo) != 0)
            return 1;
        std::printf("fsync %.2f\n", (now() - start) * 1e3);
        unlink(path.c_str());
    }
    return 0;
}
