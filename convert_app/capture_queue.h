// The captures the converter's reader thread hands to its writer. At most
// `capacity` wait at a time, so memory stays bounded whatever the input's
// length, while reading and decoding overlap converting and encoding.
#ifndef ZIVO_CONVERT_APP_CAPTURE_QUEUE_H
#define ZIVO_CONVERT_APP_CAPTURE_QUEUE_H

#include "frames/frame.h"
#include "media/capture_sink.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

struct QueuedCapture {
    std::unique_ptr<zivo::Frame> frame;
    int duration = 0;
};

class CaptureQueue {
public:
    explicit CaptureQueue(std::size_t capacity) : capacity_(capacity) {}

    // The reader's side: waits while the queue is full. False (the frame
    // released) once the writer has given up.
    bool push(std::unique_ptr<zivo::Frame> frame, int duration);
    // No more captures will come.
    void close();

    // The writer's side: waits for the next capture; false when the reader
    // has closed the queue and every capture was taken.
    bool pop(QueuedCapture& capture);
    // The writer takes no more: waiting captures are released, pushes fail.
    void abandon();

    // The writer hands back a frame it has written; the reader fills it again
    // for a later capture (null when none of that size is spare).
    void recycle(std::unique_ptr<zivo::Frame> frame);
    std::unique_ptr<zivo::Frame> spare_frame(int width, int height);

private:
    const std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<QueuedCapture> waiting_;
    std::vector<std::unique_ptr<zivo::Frame>> spare_;
    bool closed_ = false;
    bool abandoned_ = false;
};

// A reader's sink that feeds the queue at a fixed picture size and counts
// what went through for the totals.
class QueueSink : public CaptureSink {
public:
    QueueSink(CaptureQueue& queue, int width, int height)
        : queue_(queue), width_(width), height_(height)
    {
    }
    int width() const override { return width_; }
    int height() const override { return height_; }
    zivo::Frame* new_frame() override;
    bool put(zivo::Frame* frame, int frame_time, int duration) override;
    int real_frames() const override { return real_frames_; }
    int captures() const { return captures_; }

private:
    CaptureQueue& queue_;
    const int width_, height_;
    int captures_ = 0;
    int real_frames_ = 0;
};

#endif
