/*
 * Stresses the allocator that hands out picture rasters. Blocks are filled with a tag byte and
 * freed in a mixed order, and the tags are read back later, so a block handed out over a live one
 * shows as a changed tag. A second test checks that freed room comes back for the same size.
 */
#include "frames/raster_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct Block {
    unsigned char* data;
    std::size_t bytes;
    unsigned char tag;
};

bool intact(const Block& b)
{
    // A step just under 4096 puts a probe in each full 4 KiB page without reading every byte. The
    // last byte is read separately as the step can miss it; the size must not be 0.
    for (std::size_t i = 0; i < b.bytes; i += 4093)
        if (b.data[i] != b.tag)
            return false;
    return b.data[b.bytes - 1] == b.tag && b.data[0] == b.tag;
}

}  // namespace

// Blocks of picture sizes, small and large, made and freed in a mixed order,
// never overlap and keep their contents; freed room is used again.
TEST(RasterMemory, BlocksStayApartThroughMixedUse)
{
    const std::size_t sizes[] = {720 * 480 * 3, 16 * 16 * 3, 1920 * 1080 * 3, 333 * 222 * 3,
                                 720 * 480 * 3, 4000 * 3000 * 3};
    std::vector<Block> live;
    unsigned char tag = 1;
    for (int round = 0; round < 6; ++round) {
        for (std::size_t bytes : sizes) {
            // 6 rounds of 6 blocks use tags 1 to 36, so no two blocks share one.
            Block b{raster_alloc(bytes), bytes, tag++};
            ASSERT_NE(b.data, nullptr);
            std::memset(b.data, b.tag, bytes);
            live.push_back(b);
        }
        // Free every other block, oldest first.
        std::vector<Block> kept;
        for (std::size_t i = 0; i < live.size(); ++i) {
            if (i % 2 == 0) {
                ASSERT_TRUE(intact(live[i])) << "block " << i;
                raster_free(live[i].data);
            } else {
                kept.push_back(live[i]);
            }
        }
        live.swap(kept);
    }
    for (std::size_t i = 0; i < live.size(); ++i)
        for (std::size_t j = i + 1; j < live.size(); ++j) {
            auto a = reinterpret_cast<std::uintptr_t>(live[i].data);
            auto b = reinterpret_cast<std::uintptr_t>(live[j].data);
            // Ends are exclusive: blocks may touch but not share a byte.
            EXPECT_TRUE(a + live[i].bytes <= b || b + live[j].bytes <= a);
        }
    for (const Block& b : live) {
        EXPECT_TRUE(intact(b));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.data) % 16, 0u);
        raster_free(b.data);
    }
    raster_free(nullptr);
}

TEST(RasterMemory, FreedPictureRoomIsReused)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "blocks come from the sanitizer's malloc, which holds freed memory back";
#endif
    const std::size_t bytes = 720 * 480 * 3;
    unsigned char* a = raster_alloc(bytes);
    raster_free(a);
    unsigned char* b = raster_alloc(bytes);
    unsigned char* c = raster_alloc(bytes);
    // Either of the two new blocks may take the freed place; the order is left open.
    EXPECT_TRUE(b == a || c == a);
    raster_free(b);
    raster_free(c);
}
