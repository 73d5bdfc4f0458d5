/*
 * Converts between stored and turned pictures by mapping degrees to an orientation code, where 1
 * means no turn and skips the extra buffer or pass.
 */
#include "media/turned_picture.h"

#include "media/jpeg_file.h"
#include "media/picture_orientation.h"

#include <cstring>
#include <vector>

void turned_size(int w, int h, int degrees, int& turned_w, int& turned_h)
{
    const bool swap = orientation_swaps_sides(orientation_of_turn(degrees));
    turned_w = swap ? h : w;
    turned_h = swap ? w : h;
}

bool read_JPEG_fitted_turned(const char* path, unsigned char* rgb, int w, int h, int degrees)
{
    const int turn = orientation_of_turn(degrees);
    if (turn == 1)
        return read_JPEG_fitted(path, rgb, w, h);
    int stored_w = 0, stored_h = 0;
    // For a 1080 x 1920 result at 90 degrees, the file is fitted into 1920 x 1080 and then turned.
    turned_size(w, h, degrees, stored_w, stored_h);  // a turn's sides swap back alike
    std::vector<unsigned char> stored(size_t(stored_w) * stored_h * 3);
    if (!read_JPEG_fitted(path, stored.data(), stored_w, stored_h))
        return false;
    orient_rgb(stored.data(), stored_w, stored_h, turn, rgb);
    return true;
}

void unturn_rgb(const unsigned char* in, int w, int h, int degrees, unsigned char* out)
{
    // The opposite turn completes the circle: 90 gives 270, and 0 gives 360 % 360 = 0, a plain
    // copy.
    const int back = orientation_of_turn((360 - degrees) % 360);
    if (back == 1)
        std::memcpy(out, in, size_t(w) * h * 3);
    else
        orient_rgb(in, w, h, back, out);
}
