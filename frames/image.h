// Packed 24-bit RGB rasters and the small pixel interface scripts build on.
// Storage row 0 is the top row; img_getc/img_putc count y up from the bottom.
#ifndef ZIVO_FRAMES_IMAGE_H
#define ZIVO_FRAMES_IMAGE_H

#include <cstdint>

struct Color {
    uint8_t r;
    uint8_t g;
    uint8_t b;
};

struct Image {
    int32_t width;
    int32_t height;
    unsigned char* data;  // width * height * 3 bytes, owned by the record
};

// Keeps the low 8 bits of each argument.
Color c_make(int r, int g, int b);

Image* img_create(int width, int height);
void img_free(Image* img);
// Black outside the raster.
Color img_getc(Image* img, int x, int y);
// Ignored outside the raster.
void img_putc(Image* img, int x, int y, Color c);
void img_clear(Image* img, Color c);

#endif
