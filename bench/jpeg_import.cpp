// Imports a directory of JPEG pictures into a 720x480 list, as the player's
// import does, and prints what it read.
//   jpeg_import DIR
#include "frames/imglist.h"
#include "media/video_encoder.h"

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    ImgList* list = imglist_alloc(720, 480);
    auto start = std::chrono::steady_clock::now();
    const int ok = VideoEncoder().jpg_read(list, argv[1], 0);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("Total Captures = %d\tTotal Frames = %d\t%.3f s\n", imglist_getTotalFrames(list),
                imglist_getTotalRealFrames(list), seconds);
    imglist_dispose(list);
    return ok ? 0 : 1;
}
