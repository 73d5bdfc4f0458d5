// A stills camera's shot in the capture window: seconds from a Space key
// event to the photograph listed in the take (taken, downloaded, written and
// synced, checked whole, decoded for the view), `count` times; and, as the
// floor no shot goes under, writing and syncing the last photograph's bytes
// as a new file. Prints every time of both, one a line, for the script to
// compare with gphoto2's.
// Usage: stills_shot SOURCE COUNT DIR  (needs DISPLAY)
#include "bench/window_driving.h"
#include "capture_app/stills_shots.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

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
    space_to_file_times(ui, window, 1);
    for (double t : space_to_file_times(ui, window, count))
        std::printf("space %.2f\n", t * 1e3);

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
