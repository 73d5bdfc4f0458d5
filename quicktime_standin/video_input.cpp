/*
 * Opens a media input, picks its best video stream and decodes it one picture at a time. Opening
 * must succeed before pictures are asked for, as the demuxer, decoder and packet are set up there
 * and reused by each later call. Reading asks the decoder first and feeds it packets only when it
 * runs dry; at the end of the input it drains what is left. Rewinding undoes that drained state so
 * reading can start over. While an input opens, the library's error lines are gathered per thread
 * and added to the failure text.
 */
#include "quicktime_standin/video_input.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>
#include <mutex>

namespace qtstandin {

namespace {

// While an input opens, the library's error lines on that thread are kept
// for our one message instead of printed; everything else goes on as usual.
thread_local std::string* tCollected = nullptr;

// The library calls this from whichever thread logs. Threads without a collector, and levels less
// severe than an error, go to the default printer.
void collectingLog(void* avcl, int level, const char* fmt, va_list vl)
{
    if (!tCollected || level > AV_LOG_ERROR) {
        av_log_default_callback(avcl, level, fmt, vl);
        return;
    }
    char line[1024];
    int printPrefix = 0;
    av_log_format_line2(avcl, level, fmt, vl, line, sizeof line, &printPrefix);
    for (const char* c = line; *c; ++c) {
        // Line ends become separators: "a", newline, "b", newline gives "a; b; ". The test for a
        // trailing space keeps blank lines from adding a second separator, and trimmed() removes
        // the last one.
        if (*c == '\n') {
            if (!tCollected->empty() && tCollected->back() != ' ')
                *tCollected += "; ";
        } else {
            *tCollected += *c;
        }
    }
}

class LogCollector {
public:
    explicit LogCollector(std::string& into)
    {
        static std::once_flag once;
        // The callback is global to the process, so it is installed once and stays. What each
        // collector switches is only its own thread's target, put back to the previous one on
        // destruction so that collectors can nest.
        std::call_once(once, [] { av_log_set_callback(collectingLog); });
        previous_ = tCollected;
        tCollected = &into;
    }
    ~LogCollector() { tCollected = previous_; }
    LogCollector(const LogCollector&) = delete;
    LogCollector& operator=(const LogCollector&) = delete;

private:
    std::string* previous_;
};

std::string trimmed(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == ';'))
        s.pop_back();
    return s;
}

}  // namespace

int VideoInput::open(const std::string& url, const Options& options, std::string& why)
{
    std::string logged;
    int err;
    {
        LogCollector collect(logged);
        err = openStream(url, options);
    }
    if (err < 0) {
        why = ffmpeg::error_text(err);
        logged = trimmed(logged);
        if (!logged.empty())
            why += ": " + logged;
        // A failure after the input was opened leaves it half set up; dropping both makes the size
        // and rate read as 0 again.
        codec_.reset();
        input_.reset();
    }
    return err;
}

int VideoInput::openStream(const std::string& url, const Options& options)
{
    AVFormatContext* ctx = avformat_alloc_context();
    if (!ctx)
        return AVERROR(ENOMEM);
    ctx->interrupt_callback = options.interrupt;
    if (options.device)
        ctx->flags |= AVFMT_FLAG_NONBLOCK;
    // On failure the library frees the context itself.
    int err = avformat_open_input(&ctx, url.c_str(), options.format, nullptr);
    if (err < 0)
        return err;
    // Owned from here on, so the early returns below need no cleanup of their own. rate() also
    // reads `input_`, so this must come before the device check.
    input_.reset(ctx);
    // A capture device says its picture size and rate when it opens;
    // probing it would only spin on its first pictures.
    if (!options.device && (err = avformat_find_stream_info(ctx, nullptr)) < 0)
        return err;
    const AVCodec* decoder = nullptr;
    stream_ = av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    // A device that did not give its width or rate is probed after all, and the stream is chosen
    // again since probing may have found more.
    if (stream_ >= 0 && options.device &&
        (ctx->streams[stream_]->codecpar->width <= 0 || rate() <= 0)) {
        if ((err = avformat_find_stream_info(ctx, nullptr)) < 0)
            return err;
        stream_ = av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    }
    if (stream_ < 0)
        return stream_;
    codec_.reset(avcodec_alloc_context3(decoder));
    packet_.reset(av_packet_alloc());
    if (!codec_ || !packet_)
        return AVERROR(ENOMEM);
    if ((err = avcodec_parameters_to_context(codec_.get(), ctx->streams[stream_]->codecpar)) < 0)
        return err;
    return avcodec_open2(codec_.get(), decoder, nullptr);
}

int VideoInput::next(AVFrame* frame)
{
    for (;;) {
        int err = avcodec_receive_frame(codec_.get(), frame);
        if (err == 0)
            return 0;
        if (err == AVERROR_INVALIDDATA)
            continue;  // a damaged picture is skipped
        // EAGAIN while draining is taken as the end too, as no more packets will come. A read
        // error kept from earlier is reported here, after the last picture.
        if (err == AVERROR_EOF || (err == AVERROR(EAGAIN) && draining_))
            return readError_ < 0 ? readError_ : AVERROR_EOF;
        if (err != AVERROR(EAGAIN))
            return err;

        err = av_read_frame(input_.get(), packet_.get());
        // Returned before the draining state is touched, so the next call simply carries on.
        if (err == AVERROR(EAGAIN))
            return err;
        if (err < 0) {
            // End or failure of the input: the decoder gives out what it
            // still holds first.
            if (err != AVERROR_EOF)
                readError_ = err;
            draining_ = true;
            // A null packet tells the decoder that no more input follows, so it releases the
            // pictures it was holding back for reordering.
            avcodec_send_packet(codec_.get(), nullptr);
            continue;
        }
        if (packet_->stream_index == stream_)
            err = avcodec_send_packet(codec_.get(), packet_.get());
        // Packets of other streams are dropped here as well; each must be unreferenced before the
        // packet is reused.
        av_packet_unref(packet_.get());
        if (err < 0 && err != AVERROR_INVALIDDATA)
            return err;
    }
}

int VideoInput::rewind()
{
    int err = av_seek_frame(input_.get(), stream_, 0, AVSEEK_FLAG_BACKWARD);
    // If seeking by the stream fails, the whole file is asked for the nearest point to time 0,
    // with no limit on either side.
    if (err < 0)
        err = avformat_seek_file(input_.get(), -1, INT64_MIN, 0, INT64_MAX, 0);
    if (err < 0)
        return err;
    // A drained decoder accepts no packets until it is flushed. The flags go with it, or next()
    // would report the old end or error again.
    avcodec_flush_buffers(codec_.get());
    draining_ = false;
    readError_ = 0;
    return 0;
}

int VideoInput::width() const
{
    return codec_ ? codec_->width : 0;
}

int VideoInput::height() const
{
    return codec_ ? codec_->height : 0;
}

double VideoInput::rate() const
{
    if (!input_ || stream_ < 0)
        return 0;
    // The average rate is preferred, with the stream's base rate as the fallback when the average
    // is unset.
    const AVStream* s = input_->streams[stream_];
    AVRational r = s->avg_frame_rate;
    if (r.num <= 0 || r.den <= 0)
        r = s->r_frame_rate;
    return r.num > 0 && r.den > 0 ? av_q2d(r) : 0;
}

double VideoInput::seconds(const AVFrame* frame) const
{
    if (!input_ || stream_ < 0 || frame->best_effort_timestamp == AV_NOPTS_VALUE)
        return -1;
    return frame->best_effort_timestamp * av_q2d(input_->streams[stream_]->time_base);
}

}  // namespace qtstandin
