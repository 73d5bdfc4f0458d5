#include "frames/raster_memory.h"

#include "frames/memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer every block comes from malloc, so that overruns
// still hit its guard zones.
constexpr bool kPoolEnabled = false;
#else
constexpr bool kPoolEnabled = true;
#endif

constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Below this a block gains little from huge pages; malloc serves it.
constexpr std::size_t kSmallest = kHugePage / 4;
constexpr std::size_t kAlign = 64;
// Never handed out: the video libraries' vector code reads up to this far
// past a picture's last pixel (FFmpeg asks its own buffers for as much), and
// a picture that ended a mapping would take them into unmapped memory.
constexpr std::size_t kReadPadding = 64;

struct Chunk {
    unsigned char* base;
    std::size_t bytes;
    std::size_t slot;
    std::vector<unsigned char*> free_slots;
    int used;
};

// Chunks holding blocks of one size.
struct SizeClass {
    std::size_t chunk_bytes;
    std::vector<Chunk*> with_room;
};

struct Pool {
    std::mutex lock;
    std::map<std::size_t, SizeClass> classes;  // by slot size
    std::map<std::uintptr_t, Chunk*> chunks;   // by base address
};

Pool& pool()
{
    static Pool* p = new Pool;  // lives as long as the process, like its blocks
    return *p;
}

// Chunk size for a slot size: the multiple of 2 MB (up to 8) that wastes the
// least, so two 720x480 pictures share one 2 MB page.
std::size_t chunk_bytes_for(std::size_t slot)
{
    std::size_t best = ((slot + kHugePage - 1) / kHugePage) * kHugePage;
    double best_waste = double(best % slot) / double(best);
    for (std::size_t k = 1; k <= 8; ++k) {
        std::size_t c = k * kHugePage;
        if (c < slot)
            continue;
        double waste = double(c % slot) / double(c);
        if (waste + 1e-9 < best_waste) {
            best = c;
            best_waste = waste;
        }
    }
    return best;
}

Chunk* new_chunk(std::size_t slot, std::size_t bytes)
{
    // Map a huge page more than needed and trim, for a 2 MB-aligned base.
    std::size_t span = bytes + kHugePage;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        error("(emalloc) can't alloc space");
    std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw);
    std::uintptr_t base = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (base > start)
        munmap(raw, base - start);
    std::uintptr_t end = start + span;
    if (end > base + bytes)
        munmap(reinterpret_cast<void*>(base + bytes), end - (base + bytes));

    void* mem = reinterpret_cast<void*>(base);
    // Both are hints: kernels without them simply fault pages in one by one.
#ifdef MADV_HUGEPAGE
    madvise(mem, bytes, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    madvise(mem, bytes, MADV_POPULATE_WRITE);
#endif

    Chunk* c = new Chunk{static_cast<unsigned char*>(mem), bytes, slot, {}, 0};
    std::size_t n = bytes / slot;
    c->free_slots.reserve(n);
    for (std::size_t i = n; i-- > 0;)
        c->free_slots.push_back(c->base + i * slot);
    return c;
}

}  // namespace

unsigned char* raster_alloc(std::size_t asked)
{
    const std::size_t bytes = asked + kReadPadding;
    if (!kPoolEnabled || bytes < kSmallest) {
        if (bytes > static_cast<std::size_t>(INT32_MAX))
            error("(emalloc) can't alloc space");
        return static_cast<unsigned char*>(emalloc(static_cast<int>(bytes)));
    }
    const std::size_t slot = (bytes + kAlign - 1) & ~(kAlign - 1);
    Pool& p = pool();
    std::lock_guard<std::mutex> guard(p.lock);
    auto found = p.classes.find(slot);
    if (found == p.classes.end())
        found = p.classes.emplace(slot, SizeClass{chunk_bytes_for(slot), {}}).first;
    SizeClass& sc = found->second;
    if (sc.with_room.empty()) {
        Chunk* c = new_chunk(slot, sc.chunk_bytes);
        p.chunks.emplace(reinterpret_cast<std::uintptr_t>(c->base), c);
        sc.with_room.push_back(c);
    }
    Chunk* c = sc.with_room.back();
    unsigned char* block = c->free_slots.back();
    c->free_slots.pop_back();
    c->used += 1;
    if (c->free_slots.empty())
        sc.with_room.pop_back();
    return block;
}

void raster_free(unsigned char* block)
{
    if (block == nullptr)
        return;
    if (kPoolEnabled) {
        Pool& p = pool();
        std::lock_guard<std::mutex> guard(p.lock);
        const std::uintptr_t addr = reinterpret_cast<std::uintptr_t>(block);
        auto it = p.chunks.upper_bound(addr);
        if (it != p.chunks.begin()) {
            --it;
            Chunk* c = it->second;
            if (addr < it->first + c->bytes) {
                SizeClass& sc = p.classes[c->slot];
                if (c->free_slots.empty())
                    sc.with_room.push_back(c);
                c->free_slots.push_back(block);
                c->used -= 1;
                // Give an empty chunk back, unless it is the only one with
                // room: a picture freed and made again reuses it.
                if (c->used == 0 && sc.with_room.size() > 1) {
                    for (auto r = sc.with_room.begin(); r != sc.with_room.end(); ++r)
                        if (*r == c) {
                            sc.with_room.erase(r);
                            break;
                        }
                    p.chunks.erase(it);
                    munmap(c->base, c->bytes);
                    delete c;
                }
                return;
            }
        }
    }
    efree(block);
}
