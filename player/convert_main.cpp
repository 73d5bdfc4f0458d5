// zivo-convert INPUT OUTPUT: loads an animation as the player's load or
// import command does and writes it as its export command does.
#include "frames/imglist.h"
#include "media/test_file.h"
#include "player/animation_files.h"

#include <FL/filename.H>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// The player's size for every animation.
const int kWidth = 720;
const int kHeight = 480;
// The player imports videos by key frames.
const int kLoadMode = 0;

struct ListDisposer {
    void operator()(ImgList* list) const { imglist_dispose(list); }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zivo-convert INPUT OUTPUT\n");
        return 2;
    }
    const std::string input = argv[1];
    const std::string output = argv[2];
    std::unique_ptr<ImgList, ListDisposer> list(imglist_alloc(kWidth, kHeight));

    if (fl_filename_isdir(input.c_str()) > 0) {
        import_jpeg_directory(list.get(), input, kLoadMode);
    } else if (!test_file(input.c_str(), "r")) {
        std::fprintf(stderr, "zivo-convert: cannot read '%s'\n", input.c_str());
        return 1;
    } else if (!read_animation_file(list.get(), input, kLoadMode)) {
        std::fprintf(stderr, "zivo-convert: unknown input format '%s'\n", input.c_str());
        return 1;
    } else {
        imglist_rew(list.get());
        print_capture_totals(list.get());
    }
    if (imglist_getTotalFrames(list.get()) == 0) {
        std::fprintf(stderr, "zivo-convert: no captures read from '%s'\n", input.c_str());
        return 1;
    }
    if (!write_animation_file(list.get(), output)) {
        std::fprintf(stderr, "zivo-convert: could not write '%s'\n", output.c_str());
        return 1;
    }
    return 0;
}
