/*
 * Converts frames between sizes and pixel formats through one libswscale context that is kept from
 * call to call. setup() must succeed before scale(): it reuses the context while every parameter
 * is the same and otherwise builds another. A failed setup() leaves no context, so scale() then
 * returns false. wrap_rgb() presents a caller's RGB24 block as a frame for such a conversion.
 */
#include "media/ffmpeg_scaler.h"

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace {

bool is_yuv(AVPixelFormat format)
{
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    return d != nullptr && (d->flags & AV_PIX_FMT_FLAG_RGB) == 0 && d->nb_components >= 3;
}

// The library's coefficients for a matrix: its SWS_CS_ values are the
// matrices' own numbers, but for BT.2020's two.
const int* coefficients(AVColorSpace matrix)
{
    return sws_getCoefficients(matrix == AVCOL_SPC_BT2020_CL ? SWS_CS_BT2020 : int(matrix));
}

// The matrix and range of the YUV side; the RGB side is full range.
bool set_colour(SwsContext* c, AVPixelFormat sfmt, AVPixelFormat dfmt, YuvColour yuv)
{
    const bool src_yuv = is_yuv(sfmt), dst_yuv = is_yuv(dfmt);
    // Without exactly one YUV side there is no matrix to choose, and the library's defaults stay.
    if (src_yuv == dst_yuv)
        return true;
    int* inv_table = nullptr;
    int* table = nullptr;
    int src_range = 0, dst_range = 0, brightness = 0, contrast = 0, saturation = 0;
    // Read first so that the RGB side's table and the brightness, contrast and saturation go back
    // unchanged. From limited-range YUV to RGB24, the source gets `yuv_table` and range 0, the
    // target its old table and range 1.
    if (sws_getColorspaceDetails(c, &inv_table, &src_range, &table, &dst_range, &brightness,
                                 &contrast, &saturation) < 0)
        return false;
    const int yuv_range = yuv.range == AVCOL_RANGE_JPEG ? 1 : 0;
    const int* yuv_table = coefficients(yuv.matrix);
    return sws_setColorspaceDetails(c, src_yuv ? yuv_table : inv_table, src_yuv ? yuv_range : 1,
                                    dst_yuv ? yuv_table : table, dst_yuv ? yuv_range : 1,
                                    brightness, contrast, saturation) >= 0;
}

}  // namespace

namespace ffmpeg {

bool FrameScaler::setup(int sw, int sh, AVPixelFormat sfmt, int dw, int dh, AVPixelFormat dfmt,
                        int flags, YuvColour yuv)
{
    if (sws_ && sw == sw_ && sh == sh_ && sfmt == sfmt_ && dw == dw_ && dh == dh_ &&
        dfmt == dfmt_ && flags == flags_ && yuv.matrix == yuv_.matrix && yuv.range == yuv_.range)
        return true;
    sws_.reset(sws_alloc_context());
    SwsContext* c = sws_.get();
    if (c == nullptr)
        return false;
    av_opt_set_int(c, "srcw", sw, 0);
    av_opt_set_int(c, "srch", sh, 0);
    av_opt_set_int(c, "src_format", sfmt, 0);
    av_opt_set_int(c, "dstw", dw, 0);
    av_opt_set_int(c, "dsth", dh, 0);
    av_opt_set_int(c, "dst_format", dfmt, 0);
    av_opt_set_int(c, "sws_flags", flags, 0);
    // As many threads as there are processors, counted here: left to the
    // library (0), one processor makes it leak two frames per scaler.
    av_opt_set_int(c, "threads", av_cpu_count(), 0);
    if (sws_init_context(c, nullptr, nullptr) < 0 || !set_colour(c, sfmt, dfmt, yuv)) {
        // With the context gone, the reuse test above fails, so the same request is tried again
        // instead of passing on old fields.
        sws_.reset();
        return false;
    }
    sw_ = sw, sh_ = sh, sfmt_ = sfmt, dw_ = dw, dh_ = dh, dfmt_ = dfmt, flags_ = flags;
    yuv_ = yuv;
    return true;
}

bool FrameScaler::scale(const AVFrame* src, AVFrame* dst)
{
    return sws_ && sws_scale_frame(sws_.get(), dst, src) >= 0;
}

namespace {
// The block stays the caller's, so releasing the last reference frees nothing of it.
void keep_pixels(void*, uint8_t*) {}
}  // namespace

bool wrap_rgb(AVFrame* frame, unsigned char* pixels, int width, int height)
{
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
    // With a counted buffer, further references to the frame share the pixels instead of copying
    // them; the block must outlive them all.
    frame->buf[0] = av_buffer_create(pixels, bytes, keep_pixels, nullptr, 0);
    if (frame->buf[0] == nullptr)
        return false;
    frame->data[0] = pixels;
    frame->linesize[0] = width * 3;
    frame->width = width;
    frame->height = height;
    frame->format = AV_PIX_FMT_RGB24;
    return true;
}

}  // namespace ffmpeg
