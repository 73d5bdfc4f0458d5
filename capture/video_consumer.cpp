// The consumer side of the front end: the oldest picture out of the ring,
// into a frame of the camera's size as it is, or fitted into any other.
#include "capture/video_capture.h"

#include "capture/video_internals.h"
#include "media/picture_orientation.h"
#include "media/rgb_fit.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace video_module;

namespace {

// The fit along one axis of a picture `source` long into `dest`.
struct AxisFit {
    int count;  // pixels copied
    int from;   // first source pixel
    int to;     // first destination pixel
};

AxisFit fit_axis(int dest, int source)
{
    if (dest < source)
        return {dest, (source - dest) / 2, 0};
    return {source, 0, (dest - source) / 2};
}

// Grey of the border around a picture smaller than its frame.
constexpr unsigned char kBorderGrey = 50;

// Kept from one picture to the next: made again only when a size changes.
ffmpeg::FrameScaler& fit_scaler()
{
    static ffmpeg::FrameScaler scaler;
    return scaler;
}

bool no_producer()
{
    return !running_ || !thread_alive_;
}

}  // namespace

unsigned char* get_newframe(unsigned char* destination)
{
    if (destination == nullptr)
        destination = cameraWriteBuffer.get();
    cameraBufferToRead = nullptr;
    for (;;) {
        cameraBufferToRead = ringBuffer->getNextBufferToRead();
        if (cameraBufferToRead != nullptr)
            break;
        sleep_for_video(sleeptime_);
        // Stopped, or no thread left to fill the ring (a camera that failed
        // to start, a receive started again without its thread): waiting
        // would never end. One last look catches a picture published just
        // before the stop.
        if (no_producer()) {
            cameraBufferToRead = ringBuffer->getNextBufferToRead();
            if (cameraBufferToRead == nullptr)
                return nullptr;
            break;
        }
    }
    std::memcpy(destination, cameraBufferToRead, bufsize_);
    ringBuffer->readFinished();
    return destination;
}

int copy_image(Image* image, void* picture)
{
    const unsigned char* source = static_cast<const unsigned char*>(picture);
    const int iw = image->width, ih = image->height;
    img_clear(image, c_make(50, 50, 50));
    const AxisFit x = fit_axis(iw, width_);
    const AxisFit y = fit_axis(ih, height_);
    // Camera row y.from + i lands in storage row y.to + i: the same
    // orientation as the direct path.
    for (int i = 0; i < y.count; ++i) {
        const unsigned char* from = source + (size_t(y.from + i) * width_ + x.from) * 3;
        unsigned char* to = image->data + (size_t(y.to + i) * iw + x.to) * 3;
        std::memcpy(to, from, size_t(x.count) * 3);
    }
    return 1;
}

namespace video_module {
bool last_in_buffer_ = false;
}  // namespace video_module

namespace {
// How pictures are fitted into frames of another size.
VideoFit fit_ = VideoFit::Centre;
// The turn given to every picture, and the last picture turned.
int turn_ = 0;
std::vector<unsigned char> turned_;
int turned_w_ = 0, turned_h_ = 0;

// Centred into a frame of another size: cropped where larger, on grey where
// smaller.
void centre_rgb(const unsigned char* source, int sw, int sh, unsigned char* dest, int dw, int dh)
{
    std::memset(dest, kBorderGrey, size_t(dw) * dh * 3);
    const AxisFit x = fit_axis(dw, sw);
    const AxisFit y = fit_axis(dh, sh);
    for (int i = 0; i < y.count; ++i)
        std::memcpy(dest + (size_t(y.to + i) * dw + x.to) * 3,
                    source + (size_t(y.from + i) * sw + x.from) * 3, size_t(x.count) * 3);
}

// The next picture turned, into `frame` at the turned size or fitted.
int get_turned_frame(zivo::Frame* frame)
{
    if (get_newframe(nullptr) == nullptr)
        return 0;
    last_in_buffer_ = true;
    const int orientation = orientation_of_turn(turn_);
    const bool swap = orientation_swaps_sides(orientation);
    turned_w_ = swap ? height_ : width_;
    turned_h_ = swap ? width_ : height_;
    turned_.resize(size_t(width_) * height_ * 3);
    orient_rgb(cameraWriteBuffer.get(), width_, height_, orientation, turned_.data());
    const int fw = frame->GetWidth(), fh = frame->GetHeight();
    if (fw == turned_w_ && fh == turned_h_)
        std::memcpy(frame->GetData(), turned_.data(), turned_.size());
    else if (fit_ == VideoFit::Scale)
        fit_rgb(fit_scaler(), turned_.data(), turned_w_, turned_h_, frame->GetData(), fw, fh,
                kBorderGrey);
    else
        centre_rgb(turned_.data(), turned_w_, turned_h_, frame->GetData(), fw, fh);
    return 1;
}
}  // namespace

void video_set_fit(VideoFit fit)
{
    fit_ = fit;
}

void video_set_turn(int degrees)
{
    turn_ = orientation_of_turn(degrees) == 1 ? 0 : degrees;
}

int video_turn()
{
    return turn_;
}

// video_w() first: before any camera it sets the default size.
int video_turned_w()
{
    const int w = video_w();
    return orientation_swaps_sides(orientation_of_turn(turn_)) ? video_h() : w;
}

int video_turned_h()
{
    const int w = video_w();
    return orientation_swaps_sides(orientation_of_turn(turn_)) ? w : video_h();
}

int video_getframe(zivo::Frame* frame)
{
    if (!camera_ || !ringBuffer)
        return 0;
    last_in_buffer_ = false;
    if (turn_ != 0)
        return get_turned_frame(frame);
    const int fw = frame->GetWidth(), fh = frame->GetHeight();
    if (fw == width_ && fh == height_)
        return get_newframe(frame->GetData()) != nullptr ? 1 : 0;
    if (get_newframe(nullptr) == nullptr)
        return 0;
    last_in_buffer_ = true;
    if (fit_ == VideoFit::Scale) {
        if (!fit_rgb(fit_scaler(), cameraWriteBuffer.get(), width_, height_, frame->GetData(), fw,
                     fh, kBorderGrey))
            std::fprintf(stderr, "cannot scale the camera's %dx%d to %dx%d\n", width_, height_,
                         fw, fh);
        return 1;
    }
    // The conversion raster follows the frame: one of another size gets a
    // raster of its own size rather than an overflowing copy.
    if (!image_buffer || image_buffer->width != fw || image_buffer->height != fh)
        image_buffer.reset(img_create(fw, fh));
    copy_image(image_buffer.get(), cameraWriteBuffer.get());
    frame->StoreRGB(image_buffer->data);
    return 1;
}

int video_lastframe(zivo::Frame* frame)
{
    if (turn_ != 0) {
        if (!camera_ || !last_in_buffer_ || frame->GetWidth() != turned_w_ ||
            frame->GetHeight() != turned_h_ || turned_.empty())
            return 0;
        std::memcpy(frame->GetData(), turned_.data(), turned_.size());
        return 1;
    }
    if (!camera_ || !cameraWriteBuffer || !last_in_buffer_ || frame->GetWidth() != width_ ||
        frame->GetHeight() != height_)
        return 0;
    std::memcpy(frame->GetData(), cameraWriteBuffer.get(), size_t(width_) * height_ * 3);
    return 1;
}

bool video_frameReady()
{
    if (!camera_ || !ringBuffer)
        return true;
    return ringBuffer->getNextBufferToRead() != nullptr || no_producer();
}

int video_waitframe(int max_microseconds)
{
    if (!camera_ || !ringBuffer)
        return -1;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::microseconds(max_microseconds);
    for (;;) {
        if (ringBuffer->getNextBufferToRead() != nullptr)
            return 1;
        if (no_producer())  // one last look, as get_newframe does
            return ringBuffer->getNextBufferToRead() != nullptr ? 1 : -1;
        if (std::chrono::steady_clock::now() >= deadline)
            return 0;
        sleep_for_video(std::min<int>(sleeptime_, max_microseconds));
    }
}
