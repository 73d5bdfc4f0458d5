// RGB pictures to 256 colours for formats that hold a palette (GIF): a
// picture of at most 256 colours keeps them exactly; any other gets a
// median-cut palette of its own and each pixel its nearest entry.
#ifndef ZIVO_MEDIA_PALETTE_QUANTIZER_H
#define ZIVO_MEDIA_PALETTE_QUANTIZER_H

#include <cstdint>

// Fills `indices` (rows of `index_stride` bytes) and `palette` (256 entries
// of 0xAARRGGBB, opaque, unused ones black) from `rgb` (rows of
// `rgb_stride` bytes). Returns the number of colours used.
int quantize_rgb(const uint8_t* rgb, int width, int height, int rgb_stride, uint8_t* indices,
                 int index_stride, uint32_t* palette);

#endif
