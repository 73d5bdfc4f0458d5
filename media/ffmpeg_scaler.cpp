#include "media/ffmpeg_scaler.h"

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/opt.h>
}

namespace ffmpeg {

bool FrameScaler::setup(int sw, int sh, AVPixelFormat sfmt, int dw, int dh, AVPixelFormat dfmt,
                        int flags)
{
    if (sws_ && sw == sw_ && sh == sh_ && sfmt == sfmt_ && dw == dw_ && dh == dh_ &&
        dfmt == dfmt_ && flags == flags_)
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
    if (sws_init_context(c, nullptr, nullptr) < 0) {
        sws_.reset();
        return false;
    }
    sw_ = sw, sh_ = sh, sfmt_ = sfmt, dw_ = dw, dh_ = dh, dfmt_ = dfmt, flags_ = flags;
    return true;
}

bool FrameScaler::scale(const AVFrame* src, AVFrame* dst)
{
    return sws_ && sws_scale_frame(sws_.get(), dst, src) >= 0;
}

namespace {
void keep_pixels(void*, uint8_t*) {}
}  // namespace

bool wrap_rgb(AVFrame* frame, unsigned char* pixels, int width, int height)
{
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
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
