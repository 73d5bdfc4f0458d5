/*
 * Creates and frees packed RGB rasters and reads, writes or fills their pixels. Single-pixel
 * access tests the coordinates with inside() before pixel_offset() turns them into a byte
 * position, because the offset itself checks nothing.
 */
#include "frames/image.h"

#include "frames/memory.h"
#include "frames/raster_memory.h"

#include <cstring>
#include <limits>

namespace {

// Byte offset of pixel (x, y) with y counted from the bottom row.
inline long pixel_offset(const Image* img, int x, int y)
{
    // In a raster 4 wide and 3 high, (1, 0) is in the last stored row: 3 * (1 + 4 * 2) = 27.
    return 3L * (x + static_cast<long>(img->width) * (img->height - 1 - y));
}

inline bool inside(const Image* img, int x, int y)
{
    return x >= 0 && x < img->width && y >= 0 && y < img->height;
}

}  // namespace

Color c_make(int r, int g, int b)
{
    return Color{static_cast<uint8_t>(r & 0xff), static_cast<uint8_t>(g & 0xff),
                 static_cast<uint8_t>(b & 0xff)};
}

Image* img_create(int width, int height)
{
    Image* img = static_cast<Image*>(emalloc(sizeof(Image)));
    img->width = width;
    img->height = height;
    // Multiplied in 64 bits so that an oversized raster is seen here instead of wrapping. error()
    // does not return, so only a size from 0 to INT_MAX reaches raster_alloc.
    long long bytes = static_cast<long long>(width) * 3 * height;
    if (width < 0 || height < 0 || bytes > std::numeric_limits<int>::max())
        error("(emalloc) can't alloc space");
    img->data = raster_alloc(static_cast<std::size_t>(bytes));
    return img;
}

void img_free(Image* img)
{
    // The pixels go first, since their pointer is read from the record.
    raster_free(img->data);
    efree(img);
}

Color img_getc(Image* img, int x, int y)
{
    if (!inside(img, x, y))
        return Color{0, 0, 0};
    const unsigned char* p = img->data + pixel_offset(img, x, y);
    return Color{p[0], p[1], p[2]};
}

void img_putc(Image* img, int x, int y, Color c)
{
    if (!inside(img, x, y))
        return;
    unsigned char* p = img->data + pixel_offset(img, x, y);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
}

void img_clear(Image* img, Color c)
{
    if (img->width <= 0 || img->height <= 0)
        return;
    unsigned char* p = img->data;
    // A uniform fill looks the same in either row order, so it runs straight through storage.
    const long n = static_cast<long>(img->width) * img->height;
    for (long i = 0; i < n; ++i, p += 3) {
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
}
