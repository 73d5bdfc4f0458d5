#include "frames/memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr long long kMemoryMargin = 256LL << 20;

long long meminfo_available()
{
    std::FILE* f = std::fopen("/proc/meminfo", "r");
    if (f == nullptr)
        return -1;
    long long kib = -1;
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strncmp(line, "MemAvailable:", 13) == 0) {
            kib = std::strtoll(line + 13, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return kib < 0 ? -1 : kib * 1024;
}

long long (*memory_probe)() = meminfo_available;

}  // namespace

void error(const char* message)
{
    std::fprintf(stderr, "ZIVO: fatal error: %s\n(exiting)\n", message);
    std::exit(1);
}

void* emalloc(int size)
{
    // A negative size comes from an overflowed width*height*3: treat it as
    // an impossible request rather than handing malloc a huge number.
    void* p = size >= 0 ? std::malloc(static_cast<std::size_t>(size)) : nullptr;
    if (p == nullptr && size != 0)
        error("(emalloc) can't alloc space");
    if (p == nullptr)
        p = std::malloc(1);  // malloc(0) may give null; callers never expect it
    if (p == nullptr)
        error("(emalloc) can't alloc space");
    return p;
}

void efree(void* ptr)
{
    std::free(ptr);
}

long long memory_available()
{
    return memory_probe();
}

bool memory_allows(long long bytes)
{
    const long long available = memory_available();
    return available < 0 || available - bytes >= kMemoryMargin;
}

void memory_set_probe(long long (*probe)())
{
    memory_probe = probe != nullptr ? probe : meminfo_available;
}
