// Owners for FFmpeg objects, so that every path out of a reader or writer
// releases what it made, and the library's error text for our messages.
#ifndef ZIVO_MEDIA_FFMPEG_GUARDS_H
#define ZIVO_MEDIA_FFMPEG_GUARDS_H

// UINT64_C and friends must exist before the C headers.
#include <cstdint>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <memory>
#include <string>

namespace ffmpeg {

struct InputCloser {
    void operator()(AVFormatContext* ctx) const { avformat_close_input(&ctx); }
};
struct CodecContextFreer {
    void operator()(AVCodecContext* ctx) const { avcodec_free_context(&ctx); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* pkt) const { av_packet_free(&pkt); }
};
struct ScalerFreer {
    void operator()(SwsContext* sws) const { sws_freeContext(sws); }
};

using Input = std::unique_ptr<AVFormatContext, InputCloser>;
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextFreer>;
using Frame = std::unique_ptr<AVFrame, FrameFreer>;
using Packet = std::unique_ptr<AVPacket, PacketFreer>;
using Scaler = std::unique_ptr<SwsContext, ScalerFreer>;

// The library's text for an AVERROR code.
inline std::string error_text(int err)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    if (av_strerror(err, text, sizeof text) < 0)
        return "error " + std::to_string(err);
    return text;
}

// Our message as it is, then the library's reason on the next line.
inline void report(const char* message, int err)
{
    std::fputs(message, stderr);
    if (err < 0)
        std::fprintf(stderr, "  (%s)\n", error_text(err).c_str());
}

}  // namespace ffmpeg

#endif
