// Pictures brought down to a palette of 256 colours for GIF.
#include "media/palette_quantizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

struct Result {
    std::vector<uint8_t> indices;
    uint32_t palette[256];
    int used = 0;
};

// Rows are packed without padding: the source stride is w * 3 bytes and the index stride w bytes.
// The palette is not initialised here, so its contents come from quantize_rgb alone.
Result quantize(const std::vector<uint8_t>& rgb, int w, int h)
{
    Result r;
    r.indices.assign(size_t(w) * h, 0);
    r.used = quantize_rgb(rgb.data(), w, h, w * 3, r.indices.data(), w, r.palette);
    return r;
}

// Channel 0 is red, 1 green and 2 blue, matching the byte order of the RGB input. For 0xff112233,
// channel 1 shifts by 8 and gives 0x22.
int channel_of(uint32_t argb, int c)
{
    return int(argb >> (16 - 8 * c)) & 0xff;
}

TEST(PaletteQuantizer, FewColoursAreKeptExactly)
{
    // 256 different colours, each in a run of pixels, and a single pixel.
    for (int w : {256 * 3, 1}) {
        const int h = 2;
        std::vector<uint8_t> rgb(size_t(w) * h * 3);
        for (int i = 0; i < w * h; ++i) {
            // With w = 768 each row runs through all 256 colours, three pixels each. With w = 1
            // both pixels have i / 3 == 0, so there is one colour.
            const int colour = (i / 3) % 256;
            rgb[size_t(i) * 3] = uint8_t(colour);
            rgb[size_t(i) * 3 + 1] = uint8_t(255 - colour);
            rgb[size_t(i) * 3 + 2] = uint8_t(colour * 7);
        }
        const Result r = quantize(rgb, w, h);
        EXPECT_EQ(r.used, w == 1 ? 1 : 256);
        for (int i = 0; i < w * h; ++i)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(channel_of(r.palette[r.indices[size_t(i)]], c), rgb[size_t(i) * 3 + c])
                    << "pixel " << i;
        // With one colour used this looks at entry 1, just past the used ones, which must be
        // opaque too. With 256 used the index wraps to entry 0 and stays inside the array.
        EXPECT_EQ(r.palette[r.used % 256] >> 24, 0xffu);  // opaque
    }
}

TEST(PaletteQuantizer, ManyColoursComeNear)
{
    // A photograph's smooth gradients over every hue: 65,536 colours.
    const int w = 256, h = 256;
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = uint8_t((x + y) / 2);
        }
    const Result r = quantize(rgb, w, h);
    // Each entry has to serve 65,536 / 256 = 256 colours on average, a 16 x 16 patch of red and
    // green. The limits below are set for errors of that scale: under 6 on average, at most 24 in
    // any channel.
    EXPECT_EQ(r.used, 256);
    long total = 0;
    int worst = 0;
    for (int i = 0; i < w * h; ++i)
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(channel_of(r.palette[r.indices[size_t(i)]], c) - rgb[size_t(i) * 3 + c]);
            total += d;
            worst = std::max(worst, d);
        }
    EXPECT_LT(double(total) / (w * h * 3), 6.0);
    EXPECT_LE(worst, 24);
}

}  // namespace
