// The row loops of the whole-image functions against the plain per-pixel
// algorithms (img_getc/img_putc over x, then y) on rasters of mixed sizes,
// including rasters that are the same one.
#include "plugins/raster_ops.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

// A null raster reads as black and put() ignores it, which lets the reference loops run on the
// empty rasters of a Scene.
Color get(Image* img, int x, int y) { return img != nullptr ? img_getc(img, x, y) : Color{0, 0, 0}; }
void put(Image* img, int x, int y, Color c)
{
    if (img != nullptr)
        img_putc(img, x, y, c);
}

using Combine = std::function<Color(Color, Color)>;

// Both operands are read before the pixel is written, and a result depends on its own position
// alone, so d may be the same raster as a or b.
void per_pixel(Image* a, Image* b, Image* d, int w, int h, const Combine& f)
{
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            put(d, x, y, f(get(a, x, y), get(b, x, y)));
}

Color add(Color p, Color q)
{
    // The channels are added as int, so 200 + 100 reaches 300 and is cut to 255 instead of
    // wrapping.
    auto s = [](int u, int v) { return u + v > 255 ? 255 : u + v; };
    return c_make(s(p.r, q.r), s(p.g, q.g), s(p.b, q.b));
}

Color absdiff(Color p, Color q)
{
    auto s = [](int u, int v) { return u > v ? u - v : v - u; };
    return c_make(s(p.r, q.r), s(p.g, q.g), s(p.b, q.b));
}

Combine mult(float k)
{
    return [k](Color p, Color) {
        auto s = [k](int v) {
            float prod = static_cast<float>(v) * k;
            // The negated test also catches NaN, for which prod >= 0 is false; a test for prod < 0
            // would let it through.
            if (!(prod >= 0))
                return 0;
            // The limit comes before the cast, because turning a float beyond the range of int
            // into an int is undefined. The cast drops the fraction: 3 * 0.5 gives 1.
            return static_cast<int>(prod < 255 ? prod : 255);
        };
        return c_make(s(p.r), s(p.g), s(p.b));
    };
}

void per_pixel_xmirror(Image* s, int w, int h)
{
    // The columns are copied, not swapped, so later columns read what earlier ones wrote: a row 1
    // 2 3 4 becomes 1 2 2 1. The order of x is therefore part of the result that raster_xmirror
    // has to match.
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            put(s, w - 1 - x, y, get(s, x, y));
}

void per_pixel_negative(Image* s, int w, int h)
{
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            Color c = get(s, x, y);
            put(s, x, y, c_make(255 - c.r, 255 - c.g, 255 - c.b));
        }
}

double per_pixel_sum(Image* s, int w, int h)
{
    // The sum stays a whole number far below the limit of a double, so comparing it with EXPECT_EQ
    // is exact.
    double total = 0;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            Color c = get(s, x, y);
            total += c.r + c.g + c.b;
        }
    return total;
}

// Three rasters of random sizes and contents, and an identical copy of them
// to run the reference on.
struct Scene {
    // mine goes to the functions under test, ref to the loops above; equal indices hold rasters of
    // equal size, or null in both. The Scene frees them, so copying one would free them twice.
    std::vector<Image*> mine, ref;
    int w, h;

    // Sizes up to `largest`: small ones reach every clipping case, large ones
    // the block loops over whole rasters.
    Scene(std::mt19937& rng, bool with_empty, int largest = 7)
    {
        std::uniform_int_distribution<int> size(1, largest), byte(0, 255), coin(0, 5);
        w = size(rng);
        h = size(rng);
        for (int i = 0; i < 3; ++i) {
            if (with_empty && i == 2) {
                mine.push_back(nullptr);
                ref.push_back(nullptr);
                continue;
            }
            // Often the working size itself, otherwise anything around it.
            const bool same = coin(rng) < 2;
            Image* img = img_create(same ? w : size(rng), same ? h : size(rng));
            for (int j = 0; j < img->width * img->height * 3; ++j)
                img->data[j] = static_cast<unsigned char>(byte(rng));
            Image* copy = img_create(img->width, img->height);
            std::memcpy(copy->data, img->data, img->width * img->height * 3);
            mine.push_back(img);
            ref.push_back(copy);
        }
    }
    ~Scene()
    {
        for (Image* img : mine)
            if (img)
                img_free(img);
        for (Image* img : ref)
            if (img)
                img_free(img);
    }

    void expect_same(const std::string& what) const
    {
        for (size_t i = 0; i < mine.size(); ++i) {
            if (!mine[i])
                continue;
            // The whole raster is compared, not just the working area, so a write outside that
            // area is found too.
            const int n = mine[i]->width * mine[i]->height * 3;
            ASSERT_EQ(std::memcmp(mine[i]->data, ref[i]->data, n), 0)
                << what << ": raster " << i << " (" << mine[i]->width << "x" << mine[i]->height
                << ") differs, working area " << w << "x" << h;
        }
    }
};

// Slot choices: distinct rasters and every way two of them can be the same.
const int picks[][3] = {{0, 1, 2}, {0, 1, 0}, {0, 1, 1}, {0, 0, 0}, {1, 0, 1}, {2, 0, 1}, {0, 2, 1}};

TEST(RasterOps, BinaryOperationsMatchThePerPixelAlgorithm)
{
    std::mt19937 rng(1234);
    for (int round = 0; round < 300; ++round) {
        for (const auto& p : picks) {
            Scene s(rng, round % 7 == 0, round % 2 ? 7 : 60);
            raster_add(s.mine[p[0]], s.mine[p[1]], s.mine[p[2]], s.w, s.h);
            per_pixel(s.ref[p[0]], s.ref[p[1]], s.ref[p[2]], s.w, s.h, add);
            // The target of the addition is now an operand, so this step also depends on the one
            // before.
            raster_absdiff(s.mine[p[1]], s.mine[p[2]], s.mine[p[0]], s.w, s.h);
            per_pixel(s.ref[p[1]], s.ref[p[2]], s.ref[p[0]], s.w, s.h, absdiff);
            s.expect_same("add, absdiff");
        }
    }
}

TEST(RasterOps, MultAndCopyMatchThePerPixelAlgorithm)
{
    // Infinity times 0 is NaN and gives 0, while other values reach 255; the factor NAN turns
    // everything to 0. With 254.9 a channel of 1 gives 254 and a channel of 2 gives 255.
    const float factors[] = {0.5f, 0.7f, 2.0f, -1.0f, 0.0f, 1.0f / 3.0f, 254.9f, HUGE_VALF, NAN};
    std::mt19937 rng(99);
    for (int round = 0; round < 100; ++round) {
        for (const auto& p : picks) {
            for (float k : factors) {
                Scene s(rng, round % 5 == 0, round % 2 ? 7 : 60);
                raster_mult(k, s.mine[p[0]], s.mine[p[1]], s.w, s.h);
                per_pixel(s.ref[p[0]], nullptr, s.ref[p[1]], s.w, s.h, mult(k));
                s.expect_same("mult");
            }
            Scene s(rng, round % 5 == 0, round % 2 ? 7 : 60);
            raster_copy(s.mine[p[0]], s.mine[p[2]], s.w, s.h);
            per_pixel(s.ref[p[0]], nullptr, s.ref[p[2]], s.w, s.h, [](Color c, Color) { return c; });
            s.expect_same("copy");
        }
    }
}

TEST(RasterOps, InPlaceOperationsMatchThePerPixelAlgorithm)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 2000; ++round) {
        Scene s(rng, false, round % 2 ? 7 : 60);
        raster_xmirror(s.mine[1], s.w, s.h);
        per_pixel_xmirror(s.ref[1], s.w, s.h);
        raster_negative(s.mine[2], s.w, s.h);
        per_pixel_negative(s.ref[2], s.w, s.h);
        s.expect_same("xmirror, negative");
        EXPECT_EQ(raster_sum(s.mine[0], s.w, s.h), per_pixel_sum(s.ref[0], s.w, s.h));
    }
}

TEST(RasterOps, XmirrorOfANarrowerRasterBlanksItsLeftColumns)
{
    // Working width 4 over a raster 2 wide: columns 2 and 3 read as black and
    // are written onto columns 1 and 0.
    Image* s = img_create(2, 1);
    img_clear(s, Color{9, 9, 9});
    // Columns 0 and 1 are written to 3 and 2, which lie outside the raster, so the 9s have nowhere
    // to go.
    raster_xmirror(s, 4, 1);
    EXPECT_EQ(img_getc(s, 0, 0).r, 0);
    EXPECT_EQ(img_getc(s, 1, 0).r, 0);
    img_free(s);
}

TEST(RasterOps, EmptyRastersAndAreas)
{
    Image* s = img_create(2, 2);
    img_clear(s, Color{1, 2, 3});
    raster_add(nullptr, nullptr, nullptr, 2, 2);
    // Zero or negative extents cover no pixel, so this call and the next two must leave s as it
    // was.
    raster_add(s, s, s, 0, 5);
    raster_negative(s, 2, 0);
    raster_xmirror(s, -3, 2);
    raster_copy(nullptr, s, 1, 1);  // an empty source reads as black
    EXPECT_EQ(img_getc(s, 0, 0).b, 0);
    EXPECT_EQ(img_getc(s, 1, 1).b, 3);
    EXPECT_EQ(raster_sum(nullptr, 2, 2), 0.0);
    // The copy blackened one pixel of four; the other three hold 1 + 2 + 3 = 6 each, 18 in all.
    EXPECT_EQ(raster_sum(s, 2, 2), 3 * 6.0);
    img_free(s);
}

}  // namespace
