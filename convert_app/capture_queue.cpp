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
    std::deque<QueuedCapture> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        abandoned_ = true;
        dropped.swap(waiting_);
        changed_.notify_all();
    }
}

bool QueueSink::put(zivo::Frame* frame, int, int duration)
{
    captures_ += 1;
    real_frames_ += duration;
    return queue_.push(std::unique_ptr<zivo::Frame>(frame), duration);
}
