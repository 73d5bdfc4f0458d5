#include "frames/memory.h"

#include <cstdio>
#include <cstdlib>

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
