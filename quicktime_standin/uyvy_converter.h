// One swscale conversion of a decoded picture into the digitizer's full-range
// '2vuy' (UYVY) bytes, the scaler kept while the picture format holds.
#ifndef ZIVO_QUICKTIME_STANDIN_UYVY_CONVERTER_H
#define ZIVO_QUICKTIME_STANDIN_UYVY_CONVERTER_H

#include "media/ffmpeg_guards.h"

#include <string>

namespace qtstandin {

// The digitizer picture size for a source of w × h pixels: the width made
// even, the odd last column left out.
struct SourceSize {
    int width = 0;
    int height = 0;
};
// 0, or AVERROR(EINVAL) with the reason in `why` when the picture is too
// small or too large for the digitizer's 16-bit rectangles.
int sourceSize(int w, int h, SourceSize& size, std::string& why);

class UyvyConverter {
public:
    // Converts `frame` into width × height UYVY at `uyvy`, rows of 2 × width
    // bytes. A frame of that size (or one column wider) is converted without
    // scaling (8-bit BT.601 YUV is repacked, its range widened; other matrices
    // are converted into the cameras' BT.601); any other size is
    // scaled to fit.
    bool convert(const AVFrame* frame, int width, int height, unsigned char* uyvy);

private:
    ffmpeg::Scaler sws_;
    int srcW_ = 0, srcH_ = 0, dstW_ = 0, dstH_ = 0;
    int format_ = AV_PIX_FMT_NONE;
    bool repacking_ = false;  // the unscaled path, range widened after
    int colorspace_ = -1;
    bool fullRange_ = false;
};

}  // namespace qtstandin

#endif
