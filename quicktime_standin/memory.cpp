// Relocatable blocks and plain pointers. A handle points at the first field
// of its block record, which holds the data address.
#include "quicktime_standin/quicktime.h"

#include <cstdlib>
#include <cstring>

namespace {

struct HandleBlock {
    char* data;  // first, so that a Handle is the address of this field
    long size;
};

HandleBlock* block(Handle h)
{
    return reinterpret_cast<HandleBlock*>(h);
}

}  // namespace

Handle NewHandle(long size)
{
    if (size < 0)
        return nullptr;
    auto* b = static_cast<HandleBlock*>(std::malloc(sizeof(HandleBlock)));
    if (!b)
        return nullptr;
    // Never a null data address, even for an empty block.
    b->data = static_cast<char*>(std::calloc(size > 0 ? size : 1, 1));
    if (!b->data) {
        std::free(b);
        return nullptr;
    }
    b->size = size;
    return &b->data;
}

void DisposeHandle(Handle h)
{
    if (!h)
        return;
    std::free(block(h)->data);
    std::free(block(h));
}

long GetHandleSize(Handle h)
{
    return h ? block(h)->size : 0;
}

OSErr SetHandleSize(Handle h, long size)
{
    if (!h || size < 0)
        return paramErr;
    HandleBlock* b = block(h);
    char* grown = static_cast<char*>(std::realloc(b->data, size > 0 ? size : 1));
    if (!grown)
        return memFullErr;
    if (size > b->size)
        std::memset(grown + b->size, 0, size - b->size);
    b->data = grown;
    b->size = size;
    return noErr;
}

Ptr NewPtr(long size)
{
    return size < 0 ? nullptr : static_cast<Ptr>(std::malloc(size > 0 ? size : 1));
}

Ptr NewPtrClear(long size)
{
    return size < 0 ? nullptr : static_cast<Ptr>(std::calloc(size > 0 ? size : 1, 1));
}

void DisposePtr(Ptr p)
{
    std::free(p);
}
