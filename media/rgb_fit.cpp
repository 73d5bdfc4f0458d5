/*
 * Scales packed RGB pictures with a scaler the caller supplies, either to fill the target or to
 * fit inside it with a border. fit_rgb paints the border first and then scales straight into the
 * inner block of the target, described by an RgbView with the target's own row distance, so no
 * intermediate picture is needed. Source rows must lie without gaps.
 */
#include "media/rgb_fit.h"

#include <algorithm>
#include <cstring>

namespace {

// Area averaging for the colours a camera gives, with chroma kept at full
// resolution: RGB to RGB otherwise goes through half-width chroma inside
// the library and smears coloured edges.
constexpr int kFitFlags = SWS_AREA | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP;

// A packed RGB24 block of `width` x `height` whose rows lie `stride` bytes
// apart, described as a frame over the caller's pixels.
struct RgbView {
    ffmpeg::Frame frame{av_frame_alloc()};
    bool wrap(const unsigned char* pixels, int width, int height, int stride)
    {
        if (!frame || !ffmpeg::wrap_rgb(frame.get(), const_cast<unsigned char*>(pixels), width,
                                        height))
            return false;
        // Set after wrapping, which is not told the stride: rows of an inner block lie a whole
        // target row apart, not its own width * 3.
        frame->linesize[0] = stride;
        return true;
    }
};

}  // namespace

bool scale_rgb(ffmpeg::FrameScaler& scaler, const unsigned char* src, int src_width,
               int src_height, unsigned char* dst, int width, int height)
{
    RgbView from, to;
    // The order counts: the scaler is set up and both views are wrapped before scale() uses them,
    // and the first failure ends the chain.
    return scaler.setup(src_width, src_height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_RGB24,
                        kFitFlags) &&
           from.wrap(src, src_width, src_height, src_width * 3) &&
           to.wrap(dst, width, height, width * 3) && scaler.scale(from.frame.get(), to.frame.get());
}

bool fit_rgb(ffmpeg::FrameScaler& scaler, const unsigned char* src, int src_width, int src_height,
             unsigned char* dst, int width, int height, unsigned char border)
{
    return fit_rgb(scaler, src, src_width, src_height, dst, width, height, border,
                   fit_within(src_width, src_height, width, height));
}

bool fit_rgb(ffmpeg::FrameScaler& scaler, const unsigned char* src, int src_width, int src_height,
             unsigned char* dst, int width, int height, unsigned char border, PictureSize fit)
{
    // Keeps the block inside the target and at least one pixel each way; width and height must be
    // at least 1 themselves.
    fit.width = std::clamp(fit.width, 1, width);
    fit.height = std::clamp(fit.height, 1, height);
    const size_t stride = size_t(width) * 3;
    // A 640 x 360 fit in 640 x 480 gets left 0 and top 60. An odd spare pixel goes to the right or
    // the bottom.
    const int left = (width - fit.width) / 2, top = (height - fit.height) / 2;
    if (!(fit == PictureSize{width, height}))
        std::memset(dst, border, stride * size_t(height));
    unsigned char* corner = dst + size_t(top) * stride + size_t(left) * 3;
    // Nothing to scale: copying the rows keeps the pixels exact and leaves the scaler untouched.
    if (fit == PictureSize{src_width, src_height}) {
        for (int y = 0; y < src_height; ++y)
            std::memcpy(corner + y * stride, src + size_t(y) * src_width * 3,
                        size_t(src_width) * 3);
        return true;
    }
    RgbView from, to;
    if (!scaler.setup(src_width, src_height, AV_PIX_FMT_RGB24, fit.width, fit.height,
                      AV_PIX_FMT_RGB24, kFitFlags) ||
        !from.wrap(src, src_width, src_height, src_width * 3) ||
        !to.wrap(corner, fit.width, fit.height, int(stride)) ||
        !scaler.scale(from.frame.get(), to.frame.get())) {
        // A failed scaling may have written some rows, so the whole target goes back to the border
        // colour.
        std::memset(dst, border, stride * size_t(height));
        return false;
    }
    return true;
}
