/*
 * Chooses the container format for an export and tries out its encoder without writing a file.
 * can_write_video takes the format from export_container, asks holds_pictures about it, then
 * builds a muxer context and opens the encoder through the stream helpers the export uses. Those
 * helpers keep module state, so the check must not run while an export is open.
 */
#include "media/video_output_check.h"

#include "media/export_preset.h"
#include "media/ffmpeg_guards.h"
#include "media/video_export_stream.h"

#include <memory>

namespace {

struct OutputFreer {
    void operator()(AVFormatContext* oc) const { avformat_free_context(oc); }
};

// The library's chatter below errors is silenced while the encoder is
// tried (the export opens it again and says it then); its errors stay.
class QuietLog {
public:
    QuietLog() : level_(av_log_get_level())
    {
        // The level is only ever lowered: AV_LOG_INFO (32) becomes AV_LOG_ERROR (16), while
        // AV_LOG_FATAL (8) stays.
        if (level_ > AV_LOG_ERROR)
            av_log_set_level(AV_LOG_ERROR);
    }
    ~QuietLog() { av_log_set_level(level_); }

private:
    int level_;
};

}  // namespace

const AVOutputFormat* export_container(const char* path, bool* deduced)
{
    // A preset decides alone: the path is not consulted and *deduced is true even if the library
    // lacks that muxer, so callers must still test for null.
    if (const ExportPreset* preset = video_export_preset()) {
        *deduced = true;
        return av_guess_format(preset->muxer, nullptr, nullptr);
    }
    const AVOutputFormat* fmt = av_guess_format(nullptr, path, nullptr);
    *deduced = fmt != nullptr;
    return fmt != nullptr ? fmt : av_guess_format("mpeg", nullptr, nullptr);
}

bool holds_pictures(const AVOutputFormat* fmt)
{
    if (const ExportPreset* preset = video_export_preset())
        return avcodec_find_encoder_by_name(preset->encoder) != nullptr;
    if (fmt->video_codec == AV_CODEC_ID_NONE)
        return false;
    const AVCodec* codec = avcodec_find_encoder(fmt->video_codec);
    // A codec that lists no pixel formats states no limit, so it counts as able.
    if (codec == nullptr || codec->pix_fmts == nullptr)
        return true;  // a missing encoder is reported when the stream is made
    for (const AVPixelFormat* p = codec->pix_fmts; *p != AV_PIX_FMT_NONE; p++)
        if (*p == AV_PIX_FMT_YUV420P)
            return true;
    return false;
}

bool can_write_video(const char* path, int width, int height)
{
    bool deduced;
    const AVOutputFormat* fmt = export_container(path, &deduced);
    if (fmt == nullptr) {
        std::fputs("Could not find suitable output format\n", stderr);
        return false;
    }
    if (!holds_pictures(fmt)) {
        std::fprintf(stderr, "The container '%s' holds no YUV 4:2:0 video\n", fmt->name);
        return false;
    }
    AVFormatContext* made = nullptr;
    const int err = avformat_alloc_output_context2(&made, fmt, nullptr, path);
    std::unique_ptr<AVFormatContext, OutputFreer> oc(made);
    if (err < 0 || !oc) {
        ffmpeg::report("video write: Memory error\n", err);
        return false;
    }
    QuietLog quiet;
    AVStream* st = add_video_stream(oc.get(), fmt->video_codec, width, height);
    const bool ok = st != nullptr && open_video(oc.get(), st);
    // Runs after a failed open too, and before oc goes out of scope, because the stream belongs to
    // that context.
    close_video(oc.get(), st);
    return ok;
}
