// A stills camera's live view through libgphoto2, read on a thread of its
// own as fast as the camera gives it. The digitizer takes the newest picture
// whenever it asks and only that one is decoded. A camera without live view
// shows its last photograph. When the camera goes (cable pulled, switched
// off), no picture comes any more.
#include "quicktime_standin/picture_source.h"
#include "files/printable_text.h"
#include "stills_camera/open_camera.h"
#include "stills_camera/preview_picture.h"

#include <gphoto2/gphoto2-port-result.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace qtstandin {

namespace {

// A camera busy with a shot or focusing answers the live view with errors
// for a while; this many in a row and it is taken as gone.
constexpr int kMaxFailures = 50;
constexpr auto kRetry = std::chrono::milliseconds(20);
constexpr auto kStillPoll = std::chrono::milliseconds(50);
// While the camera takes a photograph its live view stops; the last picture
// is given again this often, so that nobody takes the camera for gone.
constexpr auto kHoldRepeat = std::chrono::milliseconds(100);

class StillsSource : public PictureSource {
public:
    StillsSource(std::string name, std::string model)
        : name_(std::move(name)), model_(std::move(model))
    {
    }
    ~StillsSource() override;

    int open(const stills::CameraName& camera, std::string& why);
    int width() const override { return width_; }
    int height() const override { return height_; }
    bool live() const override { return true; }
    bool ended() const override { return ended_; }
    bool render(long n, unsigned char* uyvy) override;
    // A camera the search found is found again by its model: its port
    // changes when it is plugged back. A port named is kept.
    std::string reopenValue() const override
    {
        return model_.empty() ? "" : stills::kSourcePrefix + model_;
    }

private:
    void read();
    bool pause(std::chrono::milliseconds time);
    void deliver(std::string& jpeg);

    const std::string name_;
    const std::string model_;  // "" when the port was named
    std::shared_ptr<stills::StillsCamera> camera_;
    int width_ = kSourceWidth;
    int height_ = kSourceHeight;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> ended_{false};
    std::string latest_;  // under mutex_
    bool fresh_ = false;  // under mutex_

    std::string taken_;  // the digitizer's: the last picture delivered
    std::chrono::steady_clock::time_point delivered_;
    bool reportedBad_ = false;
    std::thread reader_;
};

int StillsSource::open(const stills::CameraName& name, std::string& why)
{
    int err = 0;
    std::unique_ptr<stills::StillsCamera> camera = stills::StillsCamera::open(name, err, why);
    if (!camera) {
        stills::noteOpenFailure(err);
        if (stills::isHeldError(err))
            why += "; another program holds the camera";
        return err;
    }
    std::string jpeg;
    err = camera->preview(jpeg, why);
    if (err == GP_ERROR_NOT_SUPPORTED) {
        std::fprintf(stderr, "video digitizer stand-in: %s has no live view; its last photograph is shown\n",
                     printable(name_).c_str());
        camera->setLiveView(false);
        jpeg.clear();
    } else if (err < GP_OK) {
        return err;
    } else {
        int w = 0, h = 0;
        if (!stills::jpegSize(jpeg, w, h) || w < 2 || h < 1 || w > kMaxSourceSide ||
            h > kMaxSourceSide) {
            why = "the camera's live view is no picture of a size the digitizer takes";
            return GP_ERROR_CORRUPTED_DATA;
        }
        width_ = w & ~1;
        height_ = h;
        latest_ = jpeg;
        fresh_ = true;
    }
    camera_ = std::move(camera);
    stills::publishCamera(camera_);
    reader_ = std::thread([this] { read(); });
    return 0;
}

StillsSource::~StillsSource()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (reader_.joinable())
        reader_.join();
    if (camera_ && stills::openCamera() == camera_)
        stills::publishCamera(nullptr);
}

bool StillsSource::pause(std::chrono::milliseconds time)
{
    std::unique_lock<std::mutex> lock(mutex_);
    return !wake_.wait_for(lock, time, [this] { return stop_.load(); });
}

void StillsSource::deliver(std::string& jpeg)
{
    std::lock_guard<std::mutex> lock(mutex_);
    latest_.swap(jpeg);
    fresh_ = true;
}

void StillsSource::read()
{
    struct EndGuard {
        StillsSource* self;
        ~EndGuard()
        {
            if (!self->stop_)
                self->ended_ = true;
        }
    } guard{this};
    unsigned long stillSeen = 0;
    int failures = 0;
    std::string jpeg;
    std::string why;
    while (!stop_) {
        if (!camera_->liveView()) {
            if (stills::newerStill(stillSeen, jpeg))
                deliver(jpeg);
            if (camera_->lost()) {
                std::fprintf(stderr, "video digitizer stand-in: %s is gone\n",
                             printable(name_).c_str());
                return;
            }
            if (!pause(kStillPoll))
                return;
            continue;
        }
        const int err = camera_->preview(jpeg, why);
        if (stop_)
            return;
        if (err >= GP_OK) {
            failures = 0;
            deliver(jpeg);
            continue;
        }
        if (camera_->lost() || ++failures >= kMaxFailures) {
            std::fprintf(stderr, "video digitizer stand-in: %s failed\n  (%s)\n",
                         printable(name_).c_str(), printable(why).c_str());
            return;
        }
        if (!pause(kRetry))
            return;
    }
}

bool StillsSource::render(long, unsigned char* uyvy)
{
    const auto now = std::chrono::steady_clock::now();
    // Without live view (and during a shot) the picture shown is given again
    // now and then: a camera that sends nothing would be taken for gone.
    const bool holding = !camera_->liveView() || camera_->shooting();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (fresh_) {
            taken_.swap(latest_);
            fresh_ = false;
        } else if (!holding || now - delivered_ < kHoldRepeat) {
            return false;
        }
    }
    delivered_ = now;
    if (taken_.empty()) {
        // No photograph yet: a dark grey picture.
        for (size_t i = 0; i < size_t(width_) * height_ * 2; i += 2) {
            uyvy[i] = 128;
            uyvy[i + 1] = 48;
        }
        return true;
    }
    std::string why;
    if (!stills::decodeToUyvy(taken_, width_, height_, uyvy, why)) {
        if (!reportedBad_)
            std::fprintf(stderr, "video digitizer stand-in: a picture of %s is broken (%s)\n",
                         printable(name_).c_str(), printable(why).c_str());
        reportedBad_ = true;
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<PictureSource> openStillsSource(const std::string& value, std::string& why)
{
    stills::CameraName name;
    if (!stills::parseCameraSource(value, name)) {
        why = "not a stills camera";
        return nullptr;
    }
    const bool searched = name.port.empty();
    if (searched) {
        // The first camera detected, of that model when one is named.
        std::string detectWhy;
        for (const stills::CameraName& found : stills::detectCameras(detectWhy))
            if (name.model.empty() || found.model == name.model) {
                name = found;
                break;
            }
        if (name.port.empty()) {
            why = name.model.empty() ? "no stills camera detected"
                                     : "no camera '" + name.model + "' detected";
            if (!detectWhy.empty())
                why += " (" + detectWhy + ")";
            return nullptr;
        }
    }
    const std::string shown = std::string(stills::kSourcePrefix) + name.model + "@" + name.port;
    auto source = std::make_unique<StillsSource>(shown, searched ? name.model : "");
    if (source->open(name, why) < 0)
        return nullptr;
    return source;
}

}  // namespace qtstandin
