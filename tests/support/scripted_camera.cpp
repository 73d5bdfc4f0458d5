/*
 * A camera engine that plays prepared pictures in place of hardware and logs the steps of its
 * life. set_script() stores a Script and factory() copies it into each camera it makes, so a later
 * change reaches only later cameras. getFrame() then hands out the pictures in order until they
 * run out. The stored script, counters, log and newest pointer are shared under registry_lock;
 * each camera guards its closing and frame delivery with its own lock_.
 */
#include "tests/support/scripted_camera.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace scripted {

namespace {

std::mutex registry_lock;
Script next_script;
int made = 0;
int living = 0;
ScriptedCamera* newest_camera = nullptr;
std::vector<std::string> event_log;

// Takes registry_lock, which is not recursive: code already holding it must push to event_log
// directly, as the destructor and factory() do.
void record(const std::string& event)
{
    std::lock_guard<std::mutex> guard(registry_lock);
    event_log.push_back(event);
}

}  // namespace

ScriptedCamera::ScriptedCamera(int number, Script script)
    : CameraEngine("none"), number_(number), script_(std::move(script))
{
}

ScriptedCamera::~ScriptedCamera()
{
    delete[] frameBuffer;
    std::lock_guard<std::mutex> guard(registry_lock);
    event_log.push_back("delete " + std::to_string(number_));
    living -= 1;
    // Deleting an older camera leaves the pointer to a newer one alone.
    if (newest_camera == this)
        newest_camera = nullptr;
}

void ScriptedCamera::log(const std::string& what)
{
    record(what + " " + std::to_string(number_));
}

bool ScriptedCamera::initCamera()
{
    log("init");
    if (script_.initFails)
        return false;
    frameWidth = script_.width;
    frameHeight = script_.height;
    color = script_.color;
    bytesPerPixel = color ? 3 : 1;
    // A second init frees the first buffer. The new one starts zeroed.
    delete[] frameBuffer;
    frameBuffer = new unsigned char[size_t(frameWidth) * frameHeight * bytesPerPixel]();
    return true;
}

bool ScriptedCamera::startCamera()
{
    log("start");
    if (script_.startFails)
        return false;
    running = true;
    return true;
}

unsigned char* ScriptedCamera::getFrame()
{
    // Held for the whole call, so closeCamera() waits for a frame in progress. log() takes
    // registry_lock inside it; taking the two in the opposite order elsewhere could deadlock.
    std::lock_guard<std::mutex> guard(lock_);
    if (closed_) {
        log("frame after close");
        return nullptr;
    }
    if (!running)
        return nullptr;
    const size_t bytes = size_t(frameWidth) * frameHeight * bytesPerPixel;
    if (next_ < script_.pictures.size()) {
        // Each picture must hold at least `bytes` bytes: 4 x 2 in colour needs 24.
        std::memcpy(frameBuffer, script_.pictures[next_].data(), bytes);
        next_ += 1;
        delivered += 1;
        return frameBuffer;
    }
    // The buffer still holds the last picture, so repeating copies nothing. With no pictures at
    // all, the camera stops even under Repeat.
    if (script_.after == Script::After::Repeat && next_ > 0) {
        delivered += 1;
        return frameBuffer;
    }
    running = false;  // stopped by itself
    exhausted = true;
    return nullptr;
}

bool ScriptedCamera::stopCamera()
{
    log("stop");
    running = false;
    return true;
}

bool ScriptedCamera::closeCamera()
{
    log("close");
    std::lock_guard<std::mutex> guard(lock_);
    closed_ = true;
    return true;
}

void set_script(const Script& script)
{
    std::lock_guard<std::mutex> guard(registry_lock);
    next_script = script;
}

CameraEngine* factory(const char*, int)
{
    int number;
    Script script;
    {
        std::lock_guard<std::mutex> guard(registry_lock);
        number = ++made;
        script = next_script;
        event_log.push_back("make " + std::to_string(number));
        living += 1;
    }
    // Built outside the lock and published as newest only once complete. The caller owns it;
    // newest() merely lends the pointer.
    auto* camera = new ScriptedCamera(number, script);
    std::lock_guard<std::mutex> guard(registry_lock);
    newest_camera = camera;
    return camera;
}

ScriptedCamera* newest()
{
    std::lock_guard<std::mutex> guard(registry_lock);
    return newest_camera;
}

std::vector<std::string> events()
{
    std::lock_guard<std::mutex> guard(registry_lock);
    return event_log;
}

int alive()
{
    std::lock_guard<std::mutex> guard(registry_lock);
    return living;
}

// `living` and newest_camera stay, as they follow cameras that may still exist: zeroing `living`
// would take it to -1 at the next delete.
void reset()
{
    std::lock_guard<std::mutex> guard(registry_lock);
    next_script = Script{};
    made = 0;
    event_log.clear();
}

// Three bytes per pixel, each n modulo 256: 300 gives 44.
Picture filled(int width, int height, int n)
{
    return Picture(size_t(width) * height * 3, static_cast<unsigned char>(n));
}

bool wait_until(const std::function<bool()>& cond, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration<double>(seconds);
    // The condition is tested before the deadline, so one already true succeeds even with 0
    // seconds.
    while (!cond()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace scripted
