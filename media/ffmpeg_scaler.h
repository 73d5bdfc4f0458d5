// One scaler for a whole import or export: made again only when the source
// or target format changes (a stream may change size in the middle), and
// spread over all cores as the command-line tool's scale filter is.
#ifndef ZIVO_MEDIA_FFMPEG_SCALER_H
#define ZIVO_MEDIA_FFMPEG_SCALER_H

#include "media/ffmpeg_guards.h"
#include "media/yuv_colour.h"

namespace ffmpeg {

// Bytes a picture handed to the scaler must have past its last pixel: its
// vector code reads that far ahead, as FFmpeg's own buffers allow.
constexpr size_t kSourcePadding = 64;

class FrameScaler {
public:
    // False when no conversion between these formats can be made. `yuv`
    // is the matrix and range of the side that is YUV, if one is.
    bool setup(int sw, int sh, AVPixelFormat sfmt, int dw, int dh, AVPixelFormat dfmt,
               int flags, YuvColour yuv = YuvColour{});
    // Converts the whole of `src` into `dst`; both must hold their pixels.
    bool scale(const AVFrame* src, AVFrame* dst);

private:
    Scaler sws_;
    int sw_ = 0, sh_ = 0, dw_ = 0, dh_ = 0, flags_ = 0;
    AVPixelFormat sfmt_ = AV_PIX_FMT_NONE, dfmt_ = AV_PIX_FMT_NONE;
    YuvColour yuv_;
};

// Describes a packed RGB24 block of ours as a frame without copying it or
// taking it over; av_frame_unref lets go of it again.
bool wrap_rgb(AVFrame* frame, unsigned char* pixels, int width, int height);

}  // namespace ffmpeg

#endif
