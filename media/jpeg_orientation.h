// A photograph's EXIF orientation: how the camera was held, which every
// picture viewer undoes to show the photograph upright.
#ifndef ZIVO_MEDIA_JPEG_ORIENTATION_H
#define ZIVO_MEDIA_JPEG_ORIENTATION_H

#include <cstddef>

// 1 (as stored) to 8, from the bytes of an APP1 marker ("Exif\0\0" and a
// TIFF block); 1 for anything else or anything damaged.
int exif_orientation(const unsigned char* app1, size_t size);

// True when the orientation swaps width and height (5 to 8).
inline bool orientation_swaps_sides(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

// Writes the upright picture of a packed RGB picture stored `w` x `h` with
// `orientation` into `out` (h x w when the sides swap).
void orient_rgb(const unsigned char* in, int w, int h, int orientation, unsigned char* out);

#endif
