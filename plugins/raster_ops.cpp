#include "plugins/raster_ops.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

int width_of(const Image* img) { return img != nullptr ? std::max(img->width, 0) : 0; }
int height_of(const Image* img) { return img != nullptr ? std::max(img->height, 0) : 0; }

// Storage row of the picture row y counted from the bottom.
unsigned char* row_of(const Image* img, int y)
{
    return img->data + 3 * static_cast<std::size_t>(img->width) *
                           static_cast<std::size_t>(img->height - 1 - y);
}

// The first `cols` pixels of picture row y of `img` as they read through the
// pixel interface: the raster's own row when it is wide enough, otherwise a
// copy in `pad` filled up with black.
const unsigned char* source_row(const Image* img, int y, int cols, std::vector<unsigned char>& pad)
{
    if (y < height_of(img) && width_of(img) >= cols)
        return row_of(img, y);
    pad.assign(3 * static_cast<std::size_t>(cols), 0);
    if (y < height_of(img))
        std::memcpy(pad.data(), row_of(img, y), 3 * static_cast<std::size_t>(width_of(img)));
    return pad.data();
}

// Picture rows 0 .. rows-1 of a raster exactly `cols` wide are one block
// of storage, starting at the storage row of picture row rows-1.
bool whole_rows(const Image* img, int cols, int rows)
{
    return img != nullptr && img->width == cols && img->height >= rows;
}

// out[i] = op(a[i], b[i]) for i < n. Runs in fixed blocks through local
// copies: the compiler can then use vector instructions without checking at
// run time whether out overlaps a or b (it may be either of them).
template <class Op>
inline void apply_bytes(const unsigned char* a, const unsigned char* b, unsigned char* out,
                        std::size_t n, Op op)
{
    constexpr std::size_t block = 256;
    std::size_t i = 0;
    for (; i + block <= n; i += block) {
        unsigned char ta[block], tb[block], to[block];
        std::memcpy(ta, a + i, block);
        std::memcpy(tb, b + i, block);
        for (std::size_t j = 0; j < block; ++j)
            to[j] = op(ta[j], tb[j]);
        std::memcpy(out + i, to, block);
    }
    for (; i < n; ++i)
        out[i] = op(a[i], b[i]);
}

// p[i] = op(p[i]) for i < n, in fixed blocks so that the compiler can use
// vector instructions.
template <class Op>
inline void apply_bytes_in_place(unsigned char* p, std::size_t n, Op op)
{
    constexpr std::size_t block = 256;
    std::size_t i = 0;
    for (; i + block <= n; i += block)
        for (std::size_t j = 0; j < block; ++j)
            p[i + j] = op(p[i + j]);
    for (; i < n; ++i)
        p[i] = op(p[i]);
}

// d := op(a, b) byte by byte over the part of the working area inside d.
// Each result byte depends only on the bytes at the same place, so the row
// order does not matter and d may be a or b.
template <class Op>
void combine(const Image* a, const Image* b, Image* d, int w, int h, Op op)
{
    const int cols = std::min(w, width_of(d));
    const int rows = std::min(h, height_of(d));
    if (cols <= 0 || rows <= 0)
        return;
    const std::size_t n = 3 * static_cast<std::size_t>(cols);
    if (whole_rows(a, cols, rows) && whole_rows(b, cols, rows) && whole_rows(d, cols, rows)) {
        // The usual case: one run over the block of all rows at once.
        apply_bytes(row_of(a, rows - 1), row_of(b, rows - 1), row_of(d, rows - 1), n * rows, op);
        return;
    }
    std::vector<unsigned char> pad_a, pad_b;
    for (int y = 0; y < rows; ++y) {
        const unsigned char* ra = source_row(a, y, cols, pad_a);
        const unsigned char* rb = source_row(b, y, cols, pad_b);
        apply_bytes(ra, rb, row_of(d, y), n, op);
    }
}

unsigned char mult_channel(int v, float k)
{
    const float p = static_cast<float>(v) * k;
    if (!(p >= 0.0f))  // below zero, or not a number
        return 0;
    return p < 255.0f ? static_cast<unsigned char>(p) : 255;
}

}  // namespace

void raster_add(const Image* a, const Image* b, Image* d, int w, int h)
{
    combine(a, b, d, w, h, [](unsigned char x, unsigned char y) {
        const unsigned s = unsigned(x) + unsigned(y);
        return static_cast<unsigned char>(s > 255 ? 255 : s);
    });
}

void raster_absdiff(const Image* a, const Image* b, Image* d, int w, int h)
{
    combine(a, b, d, w, h, [](unsigned char x, unsigned char y) {
        return static_cast<unsigned char>(x > y ? x - y : y - x);
    });
}

void raster_mult(float k, const Image* a, Image* d, int w, int h)
{
    // The product depends only on the channel value: work it out once per value.
    unsigned char table[256];
    for (int v = 0; v < 256; ++v)
        table[v] = mult_channel(v, k);
    combine(a, a, d, w, h, [&table](unsigned char x, unsigned char) { return table[x]; });
}

void raster_copy(const Image* a, Image* d, int w, int h)
{
    const int cols = std::min(w, width_of(d));
    const int rows = std::min(h, height_of(d));
    if (cols <= 0 || rows <= 0 || a == d)
        return;
    std::vector<unsigned char> pad;
    for (int y = 0; y < rows; ++y)
        std::memcpy(row_of(d, y), source_row(a, y, cols, pad), 3 * static_cast<std::size_t>(cols));
}

void raster_xmirror(Image* s, int w, int h)
{
    const int ws = width_of(s);
    const int rows = std::min(h, height_of(s));
    if (w <= 0 || ws <= 0)
        return;
    // Rows do not interact, so each row replays the column order on its own.
    // Left-half steps x < w-1-x run first and copy column x onto w-1-x (when
    // that lies inside the raster). The right-half steps then copy back
    // what they were just given, which changes nothing, except that a
    // column x beyond the raster reads black and blanks column w-1-x.
    const int half = w / 2;                      // x < w-1-x exactly for x < w/2
    const int first_left = std::max(0, w - ws);  // w-1-x < ws from here on
    for (int y = 0; y < rows; ++y) {
        unsigned char* row = row_of(s, y);
        const unsigned char* from = row + 3 * static_cast<std::size_t>(first_left);
        unsigned char* to = row + 3 * static_cast<std::size_t>(w - 1 - first_left);
        for (int x = first_left; x < half; ++x, from += 3, to -= 3)
            std::memcpy(to, from, 3);
        for (int x = std::max(ws, w / 2); x < w; ++x) {
            const int t = w - 1 - x;
            if (t < x && t < ws)
                std::memset(row + 3 * static_cast<std::size_t>(t), 0, 3);
        }
    }
}

void raster_negative(Image* s, int w, int h)
{
    const int cols = std::min(w, width_of(s));
    const int rows = std::min(h, height_of(s));
    if (cols <= 0 || rows <= 0)
        return;
    const auto invert = [](unsigned char v) { return static_cast<unsigned char>(255 - v); };
    const std::size_t n = 3 * static_cast<std::size_t>(cols);
    if (whole_rows(s, cols, rows)) {
        apply_bytes_in_place(row_of(s, rows - 1), n * rows, invert);
        return;
    }
    for (int y = 0; y < rows; ++y)
        apply_bytes_in_place(row_of(s, y), n, invert);
}

double raster_sum(const Image* s, int w, int h)
{
    const int cols = std::min(w, width_of(s));
    const int rows = std::min(h, height_of(s));
    if (cols <= 0 || rows <= 0)
        return 0.0;
    // Integer sums are exact and far below 2^53, so the total equals the
    // pixel-by-pixel double sum.
    const std::size_t n = 3 * static_cast<std::size_t>(cols);
    std::uint64_t total = 0;
    for (int y = 0; y < rows; ++y) {
        const unsigned char* row = row_of(s, y);
        std::uint64_t line = 0;
        for (std::size_t i = 0; i < n; ++i)
            line += row[i];
        total += line;
    }
    return static_cast<double>(total);
}
