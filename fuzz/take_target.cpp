// The take reader on arbitrary bytes as take.txt, in a scratch folder made
// once per process that holds a few pictures, a folder, a link leading out
// and a link to a device, so that names on the lines can reach them.
#include "take/take_list.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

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
        fs::create_symlink("/etc/hostname", dir + "/out.jpg", ec);
        fs::create_symlink("/dev/zero", dir + "/zero.jpg", ec);
        fs::create_symlink("take_00001.jpg", dir + "/same.jpg", ec);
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
    for (const TakeShot& shot : list.shots)
        if (shot.duration < 1 || shot.duration > kTakeMaxDuration || shot.file.empty() ||
            shot.file.find('/') != std::string::npos || shot.file == "take.txt")
            std::abort();
    if (!take_rate_allowed(list.rate))
        std::abort();
    return 0;
}
