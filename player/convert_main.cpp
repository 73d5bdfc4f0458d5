// zivo-convert INPUT OUTPUT: loads an animation as the player's load or
// import command does and writes it as its export command does.
#include "frames/imglist.h"
#include "media/jpeg_file.h"
#include "media/test_file.h"
#include "media/video_encoder.h"

#include <FL/filename.H>

#include <cstdio>
#include <initializer_list>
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

// Text from the last "." to the end, or "" when there is none.
std::string extension_of(const std::string& name)
{
    const std::string::size_type dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool is_one_of(const std::string& ext, std::initializer_list<const char*> names)
{
    for (const char* e : names)
        if (ext == e)
            return true;
    return false;
}

void say(const char* text)
{
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// A directory of JPEG pictures, one capture each.
void import_directory(ImgList* list, const std::string& dir)
{
    say("Importing JPG files...\n");
    VideoEncoder().jpg_read(list, dir.c_str(), kLoadMode);
    std::printf("Total = %d\n", imglist_getTotalRealFrames(list));
    say("  OK.\n");
    imglist_rew(list);
}

// One file, chosen by its extension. False for an extension no reader takes.
bool load_file(ImgList* list, std::string name)
{
    const std::string ext = extension_of(name);
    if (is_one_of(ext, {".avi", ".AVI"})) {
        say("Loading AVI...");
        VideoEncoder().avi_read(list, name.c_str(), kLoadMode);
    } else if (is_one_of(ext, {".ras", ".RAS", ".jpg", ".JPG"})) {
        say("Loading image...");
        insert_frame_from_imagefile(list, &name[0]);
    } else if (is_one_of(ext, {".mpg", ".MPG", ".mp4"})) {
        say("Loading MPG...");
        VideoEncoder().mpg_read(list, name.c_str());
    } else {
        say("Formato de arquivo inválido\n\n");
        return false;
    }
    say("  OK.\n");
    imglist_rew(list);
    std::printf("Total Captures = %d\tTotal Frames = %d\n", imglist_getTotalFrames(list),
                imglist_getTotalRealFrames(list));
    std::fflush(stdout);
    return true;
}

bool export_file(ImgList* list, std::string name)
{
    const std::string::size_type dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    if (is_one_of(ext, {".jpg", ".JPG"}))
        return VideoEncoder().jpg_write(list, name.substr(0, dot).c_str(), 75) != 0;
    if (is_one_of(ext, {".avi", ".AVI"}))
        return VideoEncoder().avi_write(&name[0], list, 0, 10000, 10000, false, false, 0, 0);
    return VideoEncoder().mpg_write(list, name.c_str(), 0, 0);
}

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
        import_directory(list.get(), input);
    } else if (!test_file(input.c_str(), "r")) {
        std::fprintf(stderr, "zivo-convert: cannot read '%s'\n", input.c_str());
        return 1;
    } else if (!load_file(list.get(), input)) {
        std::fprintf(stderr, "zivo-convert: unknown input format '%s'\n", input.c_str());
        return 1;
    }
    if (imglist_getTotalFrames(list.get()) == 0) {
        std::fprintf(stderr, "zivo-convert: no captures read from '%s'\n", input.c_str());
        return 1;
    }
    if (!export_file(list.get(), output)) {
        std::fprintf(stderr, "zivo-convert: could not write '%s'\n", output.c_str());
        return 1;
    }
    return 0;
}
