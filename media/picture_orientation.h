// Turning and mirroring a packed RGB picture, by the eight orientations
// EXIF numbers (1 as stored, 3 upside down, 6 turned right, 8 turned left,
// 2, 4, 5 and 7 mirrored): a photograph's, or a video's display rotation.
#ifndef ZIVO_MEDIA_PICTURE_ORIENTATION_H
#define ZIVO_MEDIA_PICTURE_ORIENTATION_H

// True when the orientation swaps width and height (5 to 8).
inline bool orientation_swaps_sides(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

// The orientation that turns a picture `degrees` clockwise (0, 90, 180, 270).
inline int orientation_of_turn(int degrees)
{
    return degrees == 90 ? 6 : degrees == 180 ? 3 : degrees == 270 ? 8 : 1;
}

// Writes the upright picture of a packed RGB picture stored `w` x `h` with
// `orientation` into `out` (h x w when the sides swap).
void orient_rgb(const unsigned char* in, int w, int h, int orientation, unsigned char* out);

#endif
