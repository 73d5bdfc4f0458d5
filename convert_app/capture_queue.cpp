/*
 * Passes frames from one thread to another through a bounded deque and brings used ones back
 * through a spare list, all under one mutex and one condition variable. The sink takes a frame
 * from spare_frame or allocates one, push waits for room, pop takes captures in order, and recycle
 * returns the frame for refilling. Either side can end the flow: after close, pop still drains
 * what waits, while abandon drops it and makes push fail.
 */
#include "convert_app/capture_queue.h"

bool CaptureQueue::push(std::unique_ptr<zivo::Frame> frame, int duration)
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return abandoned_ || waiting_.size() < capacity_; });
    if (abandoned_)
        return false;
    waiting_.push_back(QueuedCapture{std::move(frame), duration});
    changed_.notify_all();
    return true;
}

void CaptureQueue::close()
{
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    changed_.notify_all();
}

bool CaptureQueue::pop(QueuedCapture& capture)
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return closed_ || !waiting_.empty(); });
    if (waiting_.empty())
        return false;
    capture = std::move(waiting_.front());
    waiting_.pop_front();
    changed_.notify_all();
    return true;
}

void CaptureQueue::abandon()
{
    // Declared outside the locked block, so the dropped frames are freed only after the mutex is
    // released.
    std::deque<QueuedCapture> dropped;
    std::vector<std::unique_ptr<zivo::Frame>> spare;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        abandoned_ = true;
        dropped.swap(waiting_);
        spare.swap(spare_);
        changed_.notify_all();
    }
}

void CaptureQueue::recycle(std::unique_ptr<zivo::Frame> frame)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // As many as can be in use at once are worth keeping; more would only
    // hold memory.
    if (frame && !abandoned_ && spare_.size() < capacity_)
        spare_.push_back(std::move(frame));
}

std::unique_ptr<zivo::Frame> CaptureQueue::spare_frame(int width, int height)
{
    std::lock_guard<std::mutex> lock(mutex_);
    while (!spare_.empty()) {
        std::unique_ptr<zivo::Frame> frame = std::move(spare_.back());
        spare_.pop_back();
        // A spare of another size is destroyed here, as it goes out of scope.
        if (frame->GetWidth() == width && frame->GetHeight() == height)
            return frame;
    }
    return nullptr;
}

zivo::Frame* QueueSink::new_frame()
{
    std::unique_ptr<zivo::Frame> frame = queue_.spare_frame(width_, height_);
    return frame ? frame.release() : new zivo::Frame(width_, height_);
}

bool QueueSink::put(zivo::Frame* frame, int, int duration)
{
    captures_ += 1;
    real_frames_ += duration;
    return queue_.push(std::unique_ptr<zivo::Frame>(frame), duration);
}
