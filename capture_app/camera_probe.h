// Looking for a camera without the window waiting: detection, loading the
// camera drivers and opening a device take from a fraction of a second to
// several (a stills camera that times out), so they run on a thread of the
// probe's own. The window's thread asks for a search, and later collects
// what it found; a lost camera is closed on the same thread, since closing
// one that no longer answers can take as long.
#ifndef ZIVO_CAPTURE_APP_CAMERA_PROBE_H
#define ZIVO_CAPTURE_APP_CAMERA_PROBE_H

#include "capture/camera_engine.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Finds, initialises and starts a camera; null when none answers (whatever
// it made on the way closed and destroyed).
using CameraFinder = std::function<CameraEngine*()>;

// The real cameras of the video digitizer (never the stand-in), with the
// camera settings file `config`.
CameraEngine* find_live_camera(const std::string& config);

class CameraProbe {
public:
    explicit CameraProbe(CameraFinder finder);
    ~CameraProbe();
    CameraProbe(const CameraProbe&) = delete;
    CameraProbe& operator=(const CameraProbe&) = delete;

    // Starts a search; false (and nothing done) while one is under way or
    // after stop.
    bool search();
    // True from search until its result is collected.
    bool searching() const;
    // True once a search has ended (the next call false again): `camera`
    // then holds what it found, started, or null for none.
    bool result(std::unique_ptr<CameraEngine>& camera);
    // Stops and closes a camera on the probe's thread, then destroys it;
    // before any search asked for later.
    void retire(CameraEngine* camera);
    // Ends the thread: a search not yet begun is dropped, cameras handed
    // over are still closed, and a camera found and not collected too. True
    // once the thread has ended, false when it had not within `bound` (its
    // work is then left to run; the caller can only end the process).
    bool stop(std::chrono::milliseconds bound);

private:
    struct Job {
        bool search = false;
        CameraEngine* camera = nullptr;  // to retire
    };
    void work();

    CameraFinder finder_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable ended_;
    std::deque<Job> jobs_;                   // under mutex_
    std::unique_ptr<CameraEngine> found_;    // under mutex_
    bool searching_ = false;                 // under mutex_
    bool done_ = false;                      // under mutex_: a result waits
    bool stopping_ = false;                  // under mutex_
    bool finished_ = false;                  // under mutex_: work() returned
    std::thread worker_;
};

// Stops, closes and destroys a camera.
void close_camera(CameraEngine* camera);

#endif
