// Pictures of a video file, decoded in a loop and scaled to the digitizer's
// source size.
#include "quicktime_standin/picture_source.h"

#include "media/ffmpeg_guards.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace qtstandin {

namespace {

// The same scaler while the picture format holds, a new one when it changes.
bool updateScaler(ffmpeg::Scaler& sws, int sw, int sh, AVPixelFormat sfmt)
{
    SwsContext* next = sws_getCachedContext(sws.release(), sw, sh, sfmt, kSourceWidth,
                                            kSourceHeight, AV_PIX_FMT_UYVY422, SWS_BILINEAR,
                                            nullptr, nullptr, nullptr);
    sws.reset(next);
    return next != nullptr;
}

class FileSource : public PictureSource {
public:
    bool open(const char* path);
    void render(long n, unsigned char* uyvy) override;

private:
    bool decodeNext();
    bool rewind();

    ffmpeg::Input input_;
    ffmpeg::CodecContext codec_;
    ffmpeg::Frame frame_;
    ffmpeg::Packet packet_;
    ffmpeg::Scaler scaler_;
    int stream_ = -1;
    bool draining_ = false;
    TestPattern fallback_;
};

bool FileSource::open(const char* path)
{
    AVFormatContext* ctx = nullptr;
    if (avformat_open_input(&ctx, path, nullptr, nullptr) < 0)
        return false;
    input_.reset(ctx);
    if (avformat_find_stream_info(ctx, nullptr) < 0)
        return false;
    const AVCodec* decoder = nullptr;
    stream_ = av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream_ < 0 || !decoder)
        return false;
    codec_.reset(avcodec_alloc_context3(decoder));
    if (!codec_ ||
        avcodec_parameters_to_context(codec_.get(), ctx->streams[stream_]->codecpar) < 0 ||
        avcodec_open2(codec_.get(), decoder, nullptr) < 0)
        return false;
    frame_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    return frame_ && packet_ && decodeNext();
}

// The next picture of the stream into frame_; false at the end of the file.
bool FileSource::decodeNext()
{
    for (;;) {
        int err = avcodec_receive_frame(codec_.get(), frame_.get());
        if (err == 0)
            return true;
        if (err != AVERROR(EAGAIN) || draining_)
            return false;
        err = av_read_frame(input_.get(), packet_.get());
        if (err < 0) {
            draining_ = true;
            avcodec_send_packet(codec_.get(), nullptr);
            continue;
        }
        if (packet_->stream_index == stream_)
            avcodec_send_packet(codec_.get(), packet_.get());
        av_packet_unref(packet_.get());
    }
}

bool FileSource::rewind()
{
    if (av_seek_frame(input_.get(), stream_, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
        avformat_seek_file(input_.get(), -1, INT64_MIN, 0, INT64_MAX, 0) < 0)
        return false;
    avcodec_flush_buffers(codec_.get());
    draining_ = false;
    return decodeNext();
}

void FileSource::render(long n, unsigned char* uyvy)
{
    // The picture decoded last is shown now, so open() already holds the first.
    bool ok = frame_->width > 0 && frame_->height > 0 &&
              updateScaler(scaler_, frame_->width, frame_->height,
                                   static_cast<AVPixelFormat>(frame_->format));
    if (ok) {
        // Full-range output: the cameras convert without the video offsets.
        const int* coefficients = sws_getCoefficients(SWS_CS_ITU601);
        sws_setColorspaceDetails(scaler_.get(), coefficients,
                                 frame_->color_range == AVCOL_RANGE_JPEG, coefficients, 1, 0,
                                 1 << 16, 1 << 16);
        uint8_t* dst[4] = {uyvy, nullptr, nullptr, nullptr};
        int dstStride[4] = {kSourceWidth * 2, 0, 0, 0};
        ok = sws_scale(scaler_.get(), frame_->data, frame_->linesize, 0, frame_->height, dst,
                       dstStride) == kSourceHeight;
    }
    if (!ok)
        fallback_.render(n, uyvy);
    if (!decodeNext())
        rewind();
}

}  // namespace

std::unique_ptr<PictureSource> makePictureSource()
{
    const char* path = std::getenv("ZIVO_VDIG_SOURCE");
    if (path && *path) {
        auto file = std::make_unique<FileSource>();
        if (file->open(path))
            return file;
        std::fprintf(stderr, "video digitizer stand-in: cannot play %s, showing the test pattern\n",
                     path);
    }
    return std::make_unique<TestPattern>();
}

}  // namespace qtstandin
