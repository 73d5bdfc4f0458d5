/*
 * Checks the picture raster and the frame class that owns one, from single pixels up to whole
 * copies. A raster holds three bytes a pixel with its top row first, while the pixel calls count
 * rows from the bottom, so the tests write through one view and compare raw bytes through the
 * other. Images live in an owning pointer that returns them through img_free; frames are plain
 * locals. The last test lets an allocation fail in a child process.
 */
#include "frames/frame.h"
#include "frames/image.h"
#include "frames/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

struct ImageDeleter {
    void operator()(Image* img) const { img_free(img); }
};
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;

ImagePtr filled(int w, int h, unsigned char value)
{
    ImagePtr img(img_create(w, h));
    std::memset(img->data, value, static_cast<size_t>(w) * h * 3);
    return img;
}

}  // namespace

TEST(Image, PixelAddressingCountsRowsUpFromTheBottom)
{
    ImagePtr img = filled(4, 3, 0);
    img_putc(img.get(), 0, 0, c_make(1, 2, 3));  // first pixel of the last storage row
    img_putc(img.get(), 0, 2, c_make(4, 5, 6));  // first pixel of storage row 0
    img_putc(img.get(), 3, 1, c_make(7, 8, 9));  // last pixel of the middle row
    const unsigned char* d = img->data;
    // With three rows, y 0 is storage row 2, so its offset is 2 * 4 * 3 = 24; the pixel at (3, 1)
    // starts at (1 * 4 + 3) * 3 = 21.
    EXPECT_EQ(std::vector<int>({d[24], d[25], d[26]}), std::vector<int>({1, 2, 3}));
    EXPECT_EQ(std::vector<int>({d[0], d[1], d[2]}), std::vector<int>({4, 5, 6}));
    EXPECT_EQ(std::vector<int>({d[21], d[22], d[23]}), std::vector<int>({7, 8, 9}));
    Color c = img_getc(img.get(), 3, 1);
    EXPECT_EQ(c.r, 7);
    EXPECT_EQ(c.g, 8);
    EXPECT_EQ(c.b, 9);
}

TEST(Image, OutsideReadsBlackAndWritesNothing)
{
    ImagePtr img = filled(4, 3, 0x55);
    const int outside[][2] = {{-1, 0}, {4, 0}, {0, -1}, {0, 3}, {-100, 100}};
    for (const auto& p : outside) {
        Color c = img_getc(img.get(), p[0], p[1]);
        EXPECT_EQ(c.r + c.g + c.b, 0) << p[0] << "," << p[1];
        img_putc(img.get(), p[0], p[1], c_make(1, 1, 1));
    }
    // Without a range check (-1, 0) would come out as byte 21, inside the middle row, so a stray
    // write shows here.
    for (int i = 0; i < 4 * 3 * 3; ++i)
        ASSERT_EQ(img->data[i], 0x55) << "byte " << i;
}

TEST(Image, ColourKeepsLowEightBits)
{
    Color c = c_make(300, -1, 7);
    // 300 - 256 = 44, and -1 wraps to 255.
    EXPECT_EQ(c.r, 44);
    EXPECT_EQ(c.g, 255);
    EXPECT_EQ(c.b, 7);
}

TEST(Image, ClearFillsEveryPixelAndIgnoresEmptyRasters)
{
    ImagePtr img = filled(5, 2, 0);
    img_clear(img.get(), c_make(9, 8, 7));
    for (int i = 0; i < 5 * 2; ++i) {
        EXPECT_EQ(img->data[3 * i], 9);
        EXPECT_EQ(img->data[3 * i + 1], 8);
        EXPECT_EQ(img->data[3 * i + 2], 7);
    }
    ImagePtr empty(img_create(0, 0));
    img_clear(empty.get(), c_make(1, 1, 1));  // must not touch memory
    efree(nullptr);
}

TEST(Frame, CopiesOwnTheirRaster)
{
    zivo::Frame a(3, 2);
    std::memset(a.GetData(), 10, 18);
    zivo::Frame b(a);
    b.GetData()[0] = 99;
    EXPECT_EQ(a.GetData()[0], 10);
    EXPECT_EQ(b.GetData()[1], 10);

    zivo::Frame c(1, 1);
    // The target starts as 1x1, so assignment must change its size and give it an 18-byte raster
    // of its own.
    c = a;
    EXPECT_EQ(c.GetWidth(), 3);
    EXPECT_EQ(c.GetHeight(), 2);
    EXPECT_NE(c.GetData(), a.GetData());
    EXPECT_EQ(c.GetData()[17], 10);

    unsigned char* before = c.GetData();
    c = c;  // self-assignment keeps the raster
    EXPECT_EQ(c.GetData(), before);
    EXPECT_EQ(c.GetData()[5], 10);
}

TEST(Frame, StoreAndExtractMoveWholeRasters)
{
    zivo::Frame f(2, 2);
    std::vector<unsigned char> src(12);
    for (int i = 0; i < 12; ++i)
        src[i] = static_cast<unsigned char>(i * 3);
    EXPECT_EQ(f.StoreRGB(src.data()), 1);
    std::vector<unsigned char> out(12, 0);
    EXPECT_EQ(f.ExtractRGB(out.data()), 1);
    EXPECT_EQ(out, src);
    EXPECT_EQ(f.GetImage()->data, f.GetData());
}

TEST(MemoryDeathTest, ImpossibleAllocationEndsWithTheFatalReport)
{
    // 2^40 pixels of three bytes are 3 TiB. EXPECT_EXIT runs the call in a child process, so the
    // exit does not end the test program.
    EXPECT_EXIT(img_create(1 << 20, 1 << 20), ::testing::ExitedWithCode(1),
                "ZIVO: fatal error: \\(emalloc\\) can't alloc space\n\\(exiting\\)");
}
