/*
 * Moves every stored pixel to its upright place in one pass; `out` must be a separate buffer, or
 * pixels would be overwritten before they are read.
 */
#include "media/picture_orientation.h"

#include <cstddef>

void orient_rgb(const unsigned char* in, int w, int h, int orientation, unsigned char* out)
{
    const int ow = orientation_swaps_sides(orientation) ? h : w;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int ox = x, oy = y;
            switch (orientation) {
            case 2: ox = w - 1 - x; break;                      // mirrored
            case 3: ox = w - 1 - x, oy = h - 1 - y; break;      // upside down
            case 4: oy = h - 1 - y; break;                      // mirrored upside down
            case 5: ox = y, oy = x; break;                      // transposed
            // For a 3 x 2 picture the first pixel goes to column 1 of row 0, the top right corner
            // of the 2 x 3 result.
            case 6: ox = h - 1 - y, oy = x; break;              // turned right
            case 7: ox = h - 1 - y, oy = w - 1 - x; break;      // transversed
            case 8: ox = y, oy = w - 1 - x; break;              // turned left
            default: break;
            }
            // Widened before multiplying, so large pictures do not overflow int.
            const unsigned char* p = in + 3 * (static_cast<size_t>(y) * w + x);
            unsigned char* q = out + 3 * (static_cast<size_t>(oy) * ow + ox);
            q[0] = p[0], q[1] = p[1], q[2] = p[2];
        }
}
