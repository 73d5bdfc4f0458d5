// Exports an animation of 720x480 captures, each lasting 3 real frames, as
// the player's export command does. The pictures come from a raw RGB24
// file (one picture after the other).
// Usage: video_export OUT RAW CAPTURES
#include "frames/imglist.h"
#include "media/video_encoder.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: video_export OUT RAW CAPTURES\n");
        return 2;
    }
    const int w = 720, h = 480, captures = std::atoi(argv[3]);
    std::FILE* raw = std::fopen(argv[2], "rb");
    if (raw == nullptr) {
        std::perror(argv[2]);
        return 1;
    }
    ImgList* list = imglist_alloc(w, h);
    for (int i = 0; i < captures; i++) {
        auto* frame = new zivo::Frame(w, h);
        if (std::fread(frame->GetData(), 1, size_t(w) * h * 3, raw) != size_t(w) * h * 3) {
            std::fprintf(stderr, "%s: too few pictures\n", argv[2]);
            return 1;
        }
        imglist_insert(list, imgnode_alloc(frame, 3, 3));
    }
    std::fclose(raw);
    std::string out = argv[1];
    const bool ok = VideoEncoder().avi_write(&out[0], list, 0, 10000, 10000, false, false, 0, 0);
    imglist_dispose(list);
    return ok ? 0 : 1;
}
