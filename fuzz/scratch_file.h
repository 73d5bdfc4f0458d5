// One scratch file per fuzz process for the readers that take a path,
// removed when the process ends.
#ifndef ZIVO_FUZZ_SCRATCH_FILE_H
#define ZIVO_FUZZ_SCRATCH_FILE_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace fuzzsupport {

// Writes the input as the scratch file and returns its path (null when it
// cannot be written).
inline const char* write_scratch_file(const uint8_t* data, size_t size)
{
    static char path[64] = "";
    if (path[0] == '\0') {
        std::strcpy(path, "/tmp/zivo_fuzz_XXXXXX");
        const int fd = mkstemp(path);
        if (fd < 0) {
            path[0] = '\0';
            return nullptr;
        }
        close(fd);
        std::atexit([] { std::remove(path); });
    }
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr)
        return nullptr;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok ? path : nullptr;
}

}  // namespace fuzzsupport

#endif
