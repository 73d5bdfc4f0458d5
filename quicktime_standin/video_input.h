// The first video stream of a file or an input device, decoded picture by
// picture with the library's send/receive calls.
#ifndef ZIVO_QUICKTIME_STANDIN_VIDEO_INPUT_H
#define ZIVO_QUICKTIME_STANDIN_VIDEO_INPUT_H

#include "media/ffmpeg_guards.h"

#include <string>

namespace qtstandin {

class VideoInput {
public:
    struct Options {
        const AVInputFormat* format = nullptr;  // none: probe the file
        // A device: reads that would wait answer AVERROR(EAGAIN) instead, and
        // `interrupt` can end one in progress.
        bool device = false;
        AVIOInterruptCB interrupt = {nullptr, nullptr};
    };

    // 0, or an AVERROR with the library's text (its own log lines included)
    // in `why`.
    int open(const std::string& url, const Options& options, std::string& why);

    // The next picture into `frame`: 0; AVERROR(EAGAIN) when a device has
    // none ready; AVERROR_EOF at the end; another AVERROR when reading
    // failed, once the pictures decoded before the failure are out.
    int next(AVFrame* frame);

    // Back to the first picture; 0 or an AVERROR.
    int rewind();

    // The stream's picture size as it opened, 0 when it does not say.
    int width() const;
    int height() const;
    // Pictures per second, 0 when the stream does not say.
    double rate() const;
    // A picture's time in seconds, or a negative value when it has none.
    double seconds(const AVFrame* frame) const;

private:
    int openStream(const std::string& url, const Options& options);

    ffmpeg::Input input_;
    ffmpeg::CodecContext codec_;
    ffmpeg::Packet packet_;
    int stream_ = -1;
    bool draining_ = false;
    int readError_ = 0;
};

}  // namespace qtstandin

#endif
