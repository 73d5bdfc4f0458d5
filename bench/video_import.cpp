// Imports one video file into a 720x480 animation, as the player's load
// command does, and prints the totals.
// Usage: video_import FILE [load-mode]
#include "frames/imglist.h"
#include "media/video_encoder.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: video_import FILE [load-mode]\n");
        return 2;
    }
    const int mode = argc > 2 ? std::atoi(argv[2]) : 0;
    ImgList* list = imglist_alloc(720, 480);
    VideoEncoder().avi_read(list, argv[1], mode);
    std::printf("captures %d, real frames %d\n", imglist_getTotalFrames(list),
                imglist_getTotalRealFrames(list));
    // The captures stay until the process ends, as after a load in the
    // player; releasing them is not part of the import.
    (void)list;
    return 0;
}
