// Whole-image operations of the script library, written as row loops over the
// rasters. They give exactly the result of visiting every (x, y) of a w x h
// working area with img_getc/img_putc: pixels are addressed from the bottom
// row up, a read outside a raster is black and a write outside is dropped, so
// rasters of other sizes than the working area are clipped. A null raster
// reads as black and takes no writes. Any of the rasters may be the same one.
#ifndef ZIVO_PLUGINS_RASTER_OPS_H
#define ZIVO_PLUGINS_RASTER_OPS_H

#include "frames/image.h"

// d := a + b per channel, capped at 255.
void raster_add(const Image* a, const Image* b, Image* d, int w, int h);
// d := |a - b| per channel.
void raster_absdiff(const Image* a, const Image* b, Image* d, int w, int h);
// d := a * k per channel in single precision, clamped to 0..255 and
// truncated; a product that is not a number gives 0.
void raster_mult(float k, const Image* a, Image* d, int w, int h);
// d := a.
void raster_copy(const Image* a, Image* d, int w, int h);
// In place, column x = 0 .. w-1 in this order is written onto column w-1-x:
// the left half ends up reflected onto the right half.
void raster_xmirror(Image* s, int w, int h);
// In place, every channel v becomes 255 - v.
void raster_negative(Image* s, int w, int h);
// Sum of red + green + blue over the working area.
double raster_sum(const Image* s, int w, int h);

#endif
