// The take reader on arbitrary bytes as take.txt, in a scratch folder made
// once per process that holds a few pictures, a folder, a FIFO, links
// leading out, to a device and to take.txt itself, so that names on the
// lines can reach them. None of those may ever come out as a capture or a
// RAW file.
#include "take/take_list.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::set<std::string>& refused_names()
{
    static const std::set<std::string> names = {"take.txt", "out.jpg", "zero.jpg", "fifo.jpg",
                                                "list.jpg", "folder",  "removed",  "nothing.jpg",
                                                "..",       "."};
    return names;
}

const std::string& scratch_take()
{
    static std::string dir;
    if (dir.empty()) {
        char name[] = "/tmp/zivo_fuzz_take_XXXXXX";
        if (mkdtemp(name) == nullptr)
            std::abort();
        dir = name;
        std::error_code ec;
        for (const char* picture : {"take_00001.jpg", "take_00002.jpg", "a b.jpg"})
            std::fclose(std::fopen((dir + "/" + picture).c_str(), "wb"));
        fs::create_directory(dir + "/removed", ec);
        fs::create_directory(dir + "/folder", ec);
        fs::create_symlink("/etc/hostname", dir + "/out.jpg", ec);
        fs::create_symlink("/dev/zero", dir + "/zero.jpg", ec);
        fs::create_symlink("take_00001.jpg", dir + "/same.jpg", ec);
        fs::create_symlink("take.txt", dir + "/list.jpg", ec);
        fs::create_symlink("gone.jpg", dir + "/nothing.jpg", ec);
        mkfifo((dir + "/fifo.jpg").c_str(), 0600);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        });
    }
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& dir = scratch_take();
    std::FILE* f = std::fopen(take_list_path(dir).c_str(), "wb");
    if (f == nullptr)
        return 0;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    if (std::fclose(f) != 0 || !ok)
        return 0;
    TakeList list;
    take_read(dir, list);
    for (const TakeShot& shot : list.shots) {
        if (shot.duration < 1 || shot.duration > kTakeMaxDuration || shot.file.empty() ||
            shot.file.find('/') != std::string::npos || refused_names().count(shot.file) != 0 ||
            refused_names().count(shot.raw) != 0)
            std::abort();
        // Whatever is listed is a regular file inside the folder.
        struct stat st;
        if (stat((dir + "/" + shot.file).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            std::abort();
    }
    if (!take_rate_allowed(list.rate))
        std::abort();
    if (list.skipped != int(list.skipped_lines.size()))
        std::abort();
    return 0;
}
