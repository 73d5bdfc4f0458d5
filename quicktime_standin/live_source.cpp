// A live input device of the video library, read on a thread of its own at
// the device's pace. The digitizer takes the newest picture whenever it asks,
// and only that one is converted; a picture nobody took is replaced by the
// next. When the device ends or fails, no picture comes any more.
#include "quicktime_standin/picture_source.h"
#include "files/printable_text.h"
#include "quicktime_standin/source_request.h"
#include "quicktime_standin/uyvy_converter.h"
#include "quicktime_standin/video_input.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace qtstandin {

namespace {

using Clock = std::chrono::steady_clock;

// How long to wait before asking a device that had no picture again.
constexpr auto kDeviceRetry = std::chrono::milliseconds(2);
// A paced source this far behind its timestamps starts counting again
// instead of delivering what it missed in a burst.
constexpr auto kMaxLag = std::chrono::milliseconds(250);

class LiveSource : public PictureSource {
public:
    explicit LiveSource(std::string name) : name_(std::move(name)) {}
    ~LiveSource() override;

    int open(const std::string& format, const std::string& url, std::string& why);
    int width() const override { return size_.width; }
    int height() const override { return size_.height; }
    bool live() const override { return true; }
    double rate() const override { return rate_; }
    bool ended() const override { return ended_; }
    bool render(long n, unsigned char* uyvy) override;

private:
    void read();
    bool pace(const AVFrame* frame, long count);
    bool waitUntil(Clock::time_point t);
    static int interrupted(void* self);

    const std::string name_;
    SourceSize size_;
    double rate_ = 0;

    // The reader thread's.
    VideoInput input_;
    bool byTimestamps_ = false;
    bool clockSet_ = false;
    Clock::time_point start_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> ended_{false};  // the device ended or failed
    ffmpeg::Frame latest_;  // under mutex_
    bool fresh_ = false;    // under mutex_: latest_ not taken yet

    // The digitizer's.
    ffmpeg::Frame taken_;
    UyvyConverter converter_;

    std::thread reader_;
};

int LiveSource::interrupted(void* self)
{
    return static_cast<LiveSource*>(self)->stop_.load() ? 1 : 0;
}

int LiveSource::open(const std::string& format, const std::string& url, std::string& why)
{
    registerInputDevices();
    VideoInput::Options options;
    options.format = av_find_input_format(format.c_str());
    if (!options.format) {
        why = "no input device named " + format;
        return AVERROR_DEMUXER_NOT_FOUND;
    }
    options.device = true;
    options.interrupt = {interrupted, this};
    // The filter graph device makes its pictures as fast as they are read;
    // real devices deliver them as they are captured.
    byTimestamps_ = std::strcmp(options.format->name, "lavfi") == 0;

    int err = input_.open(url, options, why);
    if (err < 0)
        return err;
    if ((err = sourceSize(input_.width(), input_.height(), size_, why)) < 0)
        return err;
    rate_ = input_.rate();
    latest_.reset(av_frame_alloc());
    taken_.reset(av_frame_alloc());
    if (!latest_ || !taken_) {
        why = ffmpeg::error_text(AVERROR(ENOMEM));
        return AVERROR(ENOMEM);
    }
    reader_ = std::thread([this] { read(); });
    return 0;
}

LiveSource::~LiveSource()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (reader_.joinable())
        reader_.join();
}

bool LiveSource::waitUntil(Clock::time_point t)
{
    std::unique_lock<std::mutex> lock(mutex_);
    return !wake_.wait_until(lock, t, [this] { return stop_.load(); });
}

// Holds a picture of a paced source back until its time has come.
bool LiveSource::pace(const AVFrame* frame, long count)
{
    double t = input_.seconds(frame);
    if (t < 0)
        t = rate_ > 0 ? count / rate_ : 0;
    const auto offset = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(t));
    const Clock::time_point now = Clock::now();
    if (!clockSet_ || now > start_ + offset + kMaxLag) {
        start_ = now - offset;
        clockSet_ = true;
        return true;
    }
    return waitUntil(start_ + offset);
}

void LiveSource::read()
{
    ffmpeg::Frame frame(av_frame_alloc());
    if (!frame)
        return;
    long count = 0;
    while (!stop_) {
        int err = input_.next(frame.get());
        if (err == AVERROR(EAGAIN)) {
            if (!waitUntil(Clock::now() + kDeviceRetry))
                return;
            continue;
        }
        if (stop_)
            return;
        if (err == AVERROR_EOF) {
            std::fprintf(stderr, "video digitizer stand-in: %s ended\n", printable(name_).c_str());
            ended_ = true;
            return;
        }
        if (err < 0) {
            ffmpeg::report(("video digitizer stand-in: " + name_ + " failed\n").c_str(), err);
            ended_ = true;
            return;
        }
        if (byTimestamps_ && !pace(frame.get(), count++))
            return;
        std::lock_guard<std::mutex> lock(mutex_);
        av_frame_unref(latest_.get());
        av_frame_move_ref(latest_.get(), frame.get());
        fresh_ = true;
    }
}

bool LiveSource::render(long, unsigned char* uyvy)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!fresh_)
            return false;
        av_frame_unref(taken_.get());
        av_frame_move_ref(taken_.get(), latest_.get());
        fresh_ = false;
    }
    const bool ok = converter_.convert(taken_.get(), size_.width, size_.height, uyvy);
    av_frame_unref(taken_.get());  // a device may want its buffer back
    return ok;
}

}  // namespace

std::unique_ptr<PictureSource> openLiveSource(const std::string& name, const std::string& format,
                                              const std::string& url, std::string& why)
{
    auto source = std::make_unique<LiveSource>(name);
    if (source->open(format, url, why) < 0)
        return nullptr;
    return source;
}

}  // namespace qtstandin
