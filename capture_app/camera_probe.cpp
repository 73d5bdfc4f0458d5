/*
 * Runs camera searches and closings one after another on a worker thread fed by a queue. Callers
 * add jobs under the mutex and wake the worker, which drops the lock while it handles a device. A
 * found camera waits in found_, with done_ set, until result() moves it to the caller.
 */
#include "capture_app/camera_probe.h"

#include "capture/camera_tool.h"

#include <cstdio>

void close_camera(CameraEngine* camera)
{
    if (camera == nullptr)
        return;
    if (camera->stillRunning())
        camera->stopCamera();
    camera->closeCamera();
    delete camera;
}

CameraEngine* find_live_camera(const std::string& config)
{
    CameraEngine* camera = CameraTool::liveCamera(config.c_str());
    if (camera == nullptr)
        return nullptr;
    // Found is not enough: a device that cannot start is no camera back.
    if (camera->initCamera() && camera->startCamera() && camera->stillRunning())
        return camera;
    // The camera may have failed at any of the three steps; close_camera stops it only if it is
    // running.
    close_camera(camera);
    return nullptr;
}

// The thread starts in the initialiser list, which is sound because worker_ is declared last: the
// mutex, queue and flags it uses are already constructed.
CameraProbe::CameraProbe(CameraFinder finder)
    : finder_(std::move(finder)), worker_([this] { work(); })
{
}

CameraProbe::~CameraProbe()
{
    stop(std::chrono::hours(24));
}

bool CameraProbe::search()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // searching_ stays set until result() collects, so a second search cannot overwrite an
        // uncollected camera.
        if (searching_ || stopping_)
            return false;
        searching_ = true;
        done_ = false;
        jobs_.push_back(Job{true, nullptr});
    }
    wake_.notify_all();
    return true;
}

bool CameraProbe::searching() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return searching_;
}

bool CameraProbe::result(std::unique_ptr<CameraEngine>& camera)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!done_)
        return false;
    done_ = false;
    searching_ = false;
    camera = std::move(found_);
    return true;
}

void CameraProbe::retire(CameraEngine* camera)
{
    if (camera == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!finished_) {
            jobs_.push_back(Job{false, camera});
            // The queued job owns the camera now; null turns the close_camera call below into a
            // no-op.
            camera = nullptr;
        }
    }
    wake_.notify_all();
    close_camera(camera);  // only when the thread has ended already
}

bool CameraProbe::stop(std::chrono::milliseconds bound)
{
    std::unique_lock<std::mutex> lock(mutex_);
    stopping_ = true;
    // Only searches are erased; cameras waiting to be closed stay queued.
    for (auto it = jobs_.begin(); it != jobs_.end();)
        it = it->search ? jobs_.erase(it) : it + 1;
    wake_.notify_all();
    if (!ended_.wait_for(lock, bound, [this] { return finished_; })) {
        std::fputs("The camera search did not end in time\n", stderr);
        return false;
    }
    lock.unlock();
    // A repeated stop finds the thread already joined and skips this.
    if (worker_.joinable())
        worker_.join();
    return true;
}

void CameraProbe::work()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty())
            break;  // stopping, with nothing left to close
        const Job job = jobs_.front();
        jobs_.pop_front();
        // Unlocked so that searching() and result() do not block the window during a slow device
        // call.
        lock.unlock();
        if (job.search) {
            CameraEngine* camera = finder_();
            lock.lock();
            found_.reset(camera);
            done_ = true;
        } else {
            close_camera(job.camera);
            lock.lock();
        }
    }
    std::unique_ptr<CameraEngine> left = std::move(found_);
    done_ = false;
    lock.unlock();
    if (left)
        close_camera(left.release());
    lock.lock();
    finished_ = true;
    ended_.notify_all();
}
