#include "file_commands/animation_files.h"

#include "media/jpeg_file.h"
#include "media/take_import.h"
#include "media/video_encoder.h"

#include <cstdio>
#include <filesystem>
#include <initializer_list>

namespace {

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

}  // namespace

std::string file_extension(const std::string& name)
{
    const std::string::size_type dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool read_animation_file(ImgList* list, const std::string& name, int load_mode,
                         AfterReading after_reading)
{
    const std::string ext = file_extension(name);
    if (is_one_of(ext, {".avi", ".AVI"})) {
        say("Loading AVI...");
        VideoEncoder().avi_read(list, name.c_str(), load_mode);
    } else if (is_one_of(ext, {".ras", ".RAS", ".jpg", ".JPG"})) {
        say("Loading image...");
        std::string path = name;  // the reader takes a mutable name
        insert_frame_from_imagefile(list, &path[0]);
    } else if (is_one_of(ext, {".mpg", ".MPG", ".mp4"})) {
        say("Loading MPG...");
        VideoEncoder().mpg_read(list, name.c_str());
    } else {
        say("Formato de arquivo inválido\n\n");
        return false;
    }
    if (after_reading != nullptr)
        after_reading();
    say("  OK.\n");
    return true;
}

void print_capture_totals(ImgList* list)
{
    std::printf("Total Captures = %d\tTotal Frames = %d\n", imglist_getTotalFrames(list),
                imglist_getTotalRealFrames(list));
    std::fflush(stdout);
}

void import_jpeg_directory(ImgList* list, const std::string& dir, int load_mode,
                           AfterReading after_reading)
{
    say("Importing JPG files...\n");
    VideoEncoder().jpg_read(list, dir.c_str(), load_mode);
    if (after_reading != nullptr)
        after_reading();
    std::printf("Total = %d\n", imglist_getTotalRealFrames(list));
    say("  OK.\n");
    imglist_rew(list);
}

bool names_take(const std::string& name, std::string& dir)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(name, ec)) {
        dir = name;
        return take_list_exists(dir);
    }
    const fs::path path(name);
    if (path.filename() != "take.txt" || !fs::exists(fs::symlink_status(path, ec)))
        return false;
    dir = path.has_parent_path() ? path.parent_path().string() : ".";
    return true;
}

bool open_take(const std::string& dir, TakeList& take, int& width, int& height)
{
    if (!take_read(dir, take))
        return false;
    if (take.shots.empty()) {
        std::fprintf(stderr, "The take %s lists no capture\n", dir.c_str());
        return false;
    }
    if (!take_picture_size(dir, take, width, height)) {
        std::fprintf(stderr, "No capture of the take %s can be read\n", dir.c_str());
        return false;
    }
    return true;
}

TakeImport import_take(ImgList* list, const std::string& dir, const TakeList& take,
                       AfterReading after_reading)
{
    say("Loading take...");
    const TakeImport result = take_import(list, dir, take);
    if (after_reading != nullptr)
        after_reading();
    say("  OK.\n");
    imglist_rew(list);
    print_capture_totals(list);
    return result;
}

bool is_export_extension(const std::string& ext)
{
    return is_one_of(ext, {".avi", ".AVI", ".jpg", ".JPG", ".mpg", ".MPG"});
}

bool write_animation_file(ImgList* list, const std::string& name)
{
    const std::string ext = file_extension(name);
    if (is_one_of(ext, {".jpg", ".JPG"})) {
        const std::string base = name.substr(0, name.size() - ext.size());
        return VideoEncoder().jpg_write(list, base.c_str(), 75) != 0;
    }
    std::string path = name;  // avi_write takes a mutable name
    if (is_one_of(ext, {".avi", ".AVI"}))
        return VideoEncoder().avi_write(&path[0], list, 0, 10000, 10000, false, false, 0, 0);
    return VideoEncoder().mpg_write(list, path.c_str(), 0, 0);
}
