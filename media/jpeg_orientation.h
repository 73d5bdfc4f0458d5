// A photograph's EXIF orientation: how the camera was held, which every
// picture viewer undoes to show the photograph upright.
#ifndef ZIVO_MEDIA_JPEG_ORIENTATION_H
#define ZIVO_MEDIA_JPEG_ORIENTATION_H

#include <cstddef>

// 1 (as stored) to 8, from the bytes of an APP1 marker ("Exif\0\0" and a
// TIFF block); 1 for anything else or anything damaged.
int exif_orientation(const unsigned char* app1, size_t size);

#endif
