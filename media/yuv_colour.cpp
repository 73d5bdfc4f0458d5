/*
 * Settles the matrix and range of YUV pictures for both reading and writing. The size gives a
 * default, a decoded picture's own tags replace its parts one by one, and yuv_colour_tag copies a
 * choice into an encoder context.
 */
#include "media/yuv_colour.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace {

// Is this size high definition? Players take untagged video from 1280
// wide or more than 576 lines tall as BT.709.
bool high_definition(int width, int height)
{
    // 1280x720 passes by width and an upright 608x1080 by height; 720x576 fails both.
    return width >= 1280 || height > 576;
}

// The yuvj formats are JPEG's, full range whatever the tags say.
bool jpeg_format(int format)
{
    return format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P ||
           format == AV_PIX_FMT_YUVJ444P || format == AV_PIX_FMT_YUVJ440P ||
           format == AV_PIX_FMT_YUVJ411P;
}

}  // namespace

YuvColour yuv_colour_of_picture(const AVFrame* picture)
{
    YuvColour colour = yuv_colour_for_size(picture->width, picture->height);
    // RGB and reserved name no usable YUV matrix, so the default for the size stands.
    if (picture->colorspace != AVCOL_SPC_UNSPECIFIED && picture->colorspace != AVCOL_SPC_RGB &&
        picture->colorspace != AVCOL_SPC_RESERVED)
        colour.matrix = picture->colorspace;
    // Tested before the tag, so a yuvj picture tagged as limited still counts as full range.
    if (jpeg_format(picture->format))
        colour.range = AVCOL_RANGE_JPEG;
    else if (picture->color_range != AVCOL_RANGE_UNSPECIFIED)
        colour.range = picture->color_range;
    return colour;
}

YuvColour yuv_colour_for_size(int width, int height)
{
    YuvColour colour;
    colour.matrix = high_definition(width, height) ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
    colour.range = AVCOL_RANGE_MPEG;
    return colour;
}

void yuv_colour_tag(AVCodecContext* encoder, YuvColour colour)
{
    encoder->colorspace = colour.matrix;
    encoder->color_range = colour.range;
    // Any matrix other than BT.709 gets the SMPTE 170M primaries and transfer.
    if (colour.matrix == AVCOL_SPC_BT709) {
        encoder->color_primaries = AVCOL_PRI_BT709;
        encoder->color_trc = AVCOL_TRC_BT709;
    } else {
        encoder->color_primaries = AVCOL_PRI_SMPTE170M;
        encoder->color_trc = AVCOL_TRC_SMPTE170M;
    }
}
