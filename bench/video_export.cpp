// Exports an animation of 720x480 captures, each lasting 3 real frames, as
// the player's export command does. The pictures come from a raw RGB24
// file (one picture after the other).
// Usage: video_export OUT RAW CAPTURES   (OUT "-" loads the pictures only,
// the baseline that shows what the export itself costs)
#include "frames/imglist.h"
#include "media/video_encoder.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/mman.h>

// Fresh memory faulted in with one call rather than page by page: loading
// the pictures is not what is measured.
static void prefault(unsigned char* p, size_t bytes)
{
    const uintptr_t page = 4096, start = reinterpret_cast<uintptr_t>(p);
    const uintptr_t first = (start + page - 1) & ~(page - 1), last = (start + bytes) & ~(page - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
}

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
        prefault(frame->GetData(), size_t(w) * h * 3);
        if (std::fread(frame->GetData(), 1, size_t(w) * h * 3, raw) != size_t(w) * h * 3) {
            std::fprintf(stderr, "%s: too few pictures\n", argv[2]);
            return 1;
        }
        imglist_insert(list, imgnode_alloc(frame, 3, 3));
    }
    std::fclose(raw);
    std::string out = argv[1];
    if (out == "-")
        return 0;
    const bool ok = VideoEncoder().avi_write(&out[0], list, 0, 10000, 10000, false, false, 0, 0);
    imglist_dispose(list);
    return ok ? 0 : 1;
}
