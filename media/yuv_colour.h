// The matrix and range of a YUV picture. A file's own tags say which; when
// it says nothing, the size decides as players decide (high definition is
// BT.709, standard definition BT.601), and JPEG's YUV is full range.
// Writing, we choose by the same rule and say so in the file's tags.
#ifndef ZIVO_MEDIA_YUV_COLOUR_H
#define ZIVO_MEDIA_YUV_COLOUR_H

#include "media/ffmpeg_guards.h"

struct YuvColour {
    AVColorSpace matrix = AVCOL_SPC_SMPTE170M;
    AVColorRange range = AVCOL_RANGE_MPEG;
};

// A decoded picture's: its tags, else the defaults for its size and format.
YuvColour yuv_colour_of_picture(const AVFrame* picture);

// What a video of this size is written in: BT.709 from 1280x720 up (and
// for anything taller than standard definition), BT.601 below; limited
// range, as video players expect.
YuvColour yuv_colour_for_size(int width, int height);

// Tags the encoder's output with the matrix, range, primaries and transfer
// that go with `colour`.
void yuv_colour_tag(AVCodecContext* encoder, YuvColour colour);

#endif
