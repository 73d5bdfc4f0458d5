// The size a picture takes when it must fit within a box: scaled down with
// its aspect kept when it is larger, left as it is otherwise.
#ifndef ZIVO_FRAMES_PICTURE_FIT_H
#define ZIVO_FRAMES_PICTURE_FIT_H

#include <algorithm>
#include <cmath>

struct PictureSize {
    int width;
    int height;
};

inline bool operator==(PictureSize a, PictureSize b)
{
    return a.width == b.width && a.height == b.height;
}

// The largest animation the programs keep in memory for the screen: a
// take's larger pictures are scaled down to fit (aspect kept), while its
// exports read the files at their own size.
constexpr int kAnimationMaxWidth = 1920;
constexpr int kAnimationMaxHeight = 1080;

// Never larger than the box, never below one pixel; a side rounded to the
// nearest pixel, so that a picture of the box's own aspect fills it.
inline PictureSize fit_within(int width, int height, int box_width, int box_height)
{
    if (width <= box_width && height <= box_height)
        return {width, height};
    const double s = std::min(double(box_width) / width, double(box_height) / height);
    const int w = std::clamp(int(std::lround(width * s)), 1, box_width);
    const int h = std::clamp(int(std::lround(height * s)), 1, box_height);
    return {w, h};
}

#endif
