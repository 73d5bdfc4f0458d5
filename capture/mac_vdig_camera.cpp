#include "capture/mac_vdig_camera.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <unistd.h>

namespace {

void sleepMicroseconds(unsigned int microseconds)
{
    usleep(microseconds);
}

// Empty polls allowed before the first picture, and between pictures after.
constexpr int kFirstFrameTimeout = 5000;
constexpr int kFrameTimeout = 1000;
// The same limits in time, whatever the pace of the polls; but never on
// fewer polls than these, so that a process starved of the processor (the
// polls not running) does not take a working camera for a lost one.
constexpr auto kFirstPictureWait = std::chrono::seconds(5);
constexpr auto kPictureGap = std::chrono::seconds(1);
constexpr int kFirstPictureMinPolls = 50;
constexpr int kPictureGapMinPolls = 10;

// The part of the W × H digitizer picture the configuration asks for, in
// the picture's own 16-bit coordinates. Each edge is clamped on its own.
Rect cropRectangle(const CameraConfig& config, int16_t w, int16_t h)
{
    Rect r = {0, 0, h, w};
    if (config.width > 0 && config.height > 0) {
        r.left = int16_t(config.xoff);
        r.right = int16_t(r.left + int16_t(config.width));
        r.top = int16_t(config.yoff);
        r.bottom = int16_t(r.top + int16_t(config.height));
        if (r.left < 0)
            r.left = 0;
        if (r.right > w)
            r.right = w;
        if (r.top < 0)
            r.top = 0;
        if (r.bottom > h)
            r.bottom = h;
    }
    return r;
}

}  // namespace

MacVdigCamera::MacVdigCamera(const char* configFile)
    : CameraEngine(configFile), pollPause(sleepMicroseconds)
{
    cameraId = -1;
    running = false;
    missedFrames = 0;
    frameTimeout = kFirstFrameTimeout;
}

// The device is released by closeCamera, not here.
MacVdigCamera::~MacVdigCamera()
{
    delete[] frameBuffer;
}

bool MacVdigCamera::findCamera()
{
    std::lock_guard<std::mutex> lock(recordLock);
    // Finding again starts over: what the first find (and init) made is
    // released, not lost.
    releaseDevice();
    cameraId = -1;
    vdg = vdgNew();
    if (!vdg) {
        std::fputs("vdgNew err\n", stderr);
        return false;
    }
    const int err = vdgInit(vdg);
    if (err != 0) {
        // The record stays for closeCamera to release.
        std::fprintf(stderr, "no camera found - vdgInit err=%d\n", err);
        return false;
    }
    cameraId = 0;
    return true;
}

bool MacVdigCamera::initCamera()
{
    if (cameraId < 0)
        return false;
    std::lock_guard<std::mutex> lock(recordLock);
    if (!vdg)
        return false;
    // The running decompression writes into the offscreen that is about to
    // be replaced: grabbing stops first (startCamera starts it again).
    stopGrabbing();
    readSettings();

    int err = config.device == CAMERA_VALUE_AUTO ? vdgRequestSettings(vdg)
                                                 : vdgRequestSettingsNoGUI(vdg);
    if (err != 0) {
        std::fprintf(stderr, "camera setup cancelled - vdgRequestSettings err=%d\n", err);
        return false;
    }

    long nameLength = sizeof cameraName;
    if (vdgGetDeviceNameAndFlags(vdg, cameraName, &nameLength, nullptr) != 0)
        std::snprintf(cameraName, sizeof cameraName, "%s", "unknown camera");

    frameRate = static_cast<float>(vdgGetFrameRate(vdg));

    err = vdgPreflightGrabbing(vdg);
    if (err != 0) {
        std::fprintf(stderr, "vdgPreflightGrabbing err=%d\n", err);
        return false;
    }

    // A second initCamera replaces what the first one made.
    if (imageDesc)
        DisposeHandle(reinterpret_cast<Handle>(imageDesc));
    imageDesc = reinterpret_cast<ImageDescriptionHandle>(NewHandle(0));
    err = vdgGetImageDescription(vdg, imageDesc);
    if (err != 0) {
        std::fprintf(stderr, "vdgGetImageDescription err=%d\n", err);
        return false;
    }

    cropRect = cropRectangle(config, (**imageDesc).width, (**imageDesc).height);
    // Offsets at or beyond the picture leave nothing to show.
    if (cropRect.right <= cropRect.left || cropRect.bottom <= cropRect.top) {
        std::fprintf(stderr,
                     "empty crop rectangle - xoff=%d yoff=%d width=%d height=%d outside %dx%d\n",
                     config.xoff, config.yoff, config.width, config.height, (**imageDesc).width,
                     (**imageDesc).height);
        return false;
    }

    if (offscreen) {
        vdgSetDestination(vdg, nullptr);
        disposeOffscreenGWorld(offscreen);
        offscreen = nullptr;
        offscreenPixels = nullptr;
    }
    err = createOffscreenGWorld(&offscreen, k2vuyPixelFormat, &cropRect);
    if (err != 0) {
        std::fprintf(stderr, "createOffscreenGWorld err=%d\n", err);
        return false;
    }
    offscreenPixels = reinterpret_cast<unsigned char*>(GetPixBaseAddr(GetGWorldPixMap(offscreen)));
    vdgSetDestination(vdg, offscreen);

    frameWidth = cropRect.right - cropRect.left;
    frameHeight = cropRect.bottom - cropRect.top;
    delete[] frameBuffer;
    frameBuffer = new unsigned char[size_t(bytesPerPixel) * frameWidth * frameHeight];
    return true;
}

bool MacVdigCamera::startCamera()
{
    std::lock_guard<std::mutex> lock(recordLock);
    if (!vdg || vdgStartGrabbing(vdg) != 0) {
        std::fputs("could not start camera\n", stderr);
        return false;
    }
    started_ = std::chrono::steady_clock::now();
    if (pictureSeen_)
        lastPicture_ = started_;  // the gap counts from the restart
    failing_ = false;
    running = true;
    return true;
}

unsigned char* MacVdigCamera::getFrame()
{
    bool silent = false;
    {
        // Busy means another thread is stopping, closing or showing the
        // dialog: nothing to poll now.
        std::unique_lock<std::mutex> lock(recordLock, std::try_to_lock);
        if (!lock.owns_lock() || !vdg || !vdgIsGrabbing(vdg))
            return nullptr;

        bool got = false;
        const int err = vdgIdle(vdg, &got);
        if (err == noDeviceForChannel) {
            // The device itself says it is gone: no use waiting for it.
            std::fputs("could not grab frame\ncamera lost: the device is gone\n", stderr);
            running = false;
            return nullptr;
        }
        if (err != 0) {
            // Said once per run of failures; they count like empty polls.
            if (!failing_)
                std::fputs("could not grab frame\n", stderr);
            failing_ = true;
        } else if (got) {
            if (color)
                uyvy2rgb(frameWidth, frameHeight, offscreenPixels, frameBuffer);
            else
                uyvy2gray(frameWidth, frameHeight, offscreenPixels, frameBuffer);
            missedFrames = 0;
            frameTimeout = kFrameTimeout;
            lastPicture_ = std::chrono::steady_clock::now();
            pictureSeen_ = true;
            failing_ = false;
            return frameBuffer;
        }
        silent = silentTooLong();
    }
    pollPause(1000);
    missedFrames += 1;
    if (missedFrames > frameTimeout || silent) {
        std::fprintf(stderr, "camera lost: no picture for %d polls\n", missedFrames);
        running = false;
    }
    return nullptr;
}

// The polls are counted, but their pace depends on the caller: the time
// since the last picture (or the start) bounds the wait as well.
bool MacVdigCamera::silentTooLong() const
{
    const auto limit = pictureSeen_ ? kPictureGap : kFirstPictureWait;
    const auto since = pictureSeen_ ? lastPicture_ : started_;
    const int polls = pictureSeen_ ? kPictureGapMinPolls : kFirstPictureMinPolls;
    return missedFrames + 1 >= polls && std::chrono::steady_clock::now() - since > limit;
}

bool MacVdigCamera::stopCamera()
{
    running = false;
    std::lock_guard<std::mutex> lock(recordLock);
    if (!vdg || vdgStopGrabbing(vdg) != 0) {
        std::fputs("errors while stopping camera\n", stderr);
        return false;
    }
    return true;
}

bool MacVdigCamera::resetCamera()
{
    return stopCamera() && startCamera();
}

bool MacVdigCamera::closeCamera()
{
    std::lock_guard<std::mutex> lock(recordLock);
    releaseDevice();
    return true;
}

void MacVdigCamera::stopGrabbing()
{
    if (vdg && vdgIsGrabbing(vdg)) {
        running = false;
        vdgStopGrabbing(vdg);
    }
}

void MacVdigCamera::releaseDevice()
{
    stopGrabbing();
    if (offscreen) {
        disposeOffscreenGWorld(offscreen);
        offscreen = nullptr;
        offscreenPixels = nullptr;
    }
    if (imageDesc) {
        DisposeHandle(reinterpret_cast<Handle>(imageDesc));
        imageDesc = nullptr;
    }
    if (vdg) {
        vdgUninit(vdg);
        vdgDelete(vdg);
        vdg = nullptr;
    }
}

bool MacVdigCamera::stillRunning()
{
    return running;
}

int MacVdigCamera::getCameraSettingStep(int)
{
    return 0;
}

int MacVdigCamera::getMinCameraSetting(int)
{
    return 0;
}

int MacVdigCamera::getMaxCameraSetting(int)
{
    return 0;
}

int MacVdigCamera::getCameraSetting(int)
{
    return 0;
}

bool MacVdigCamera::setCameraSetting(int, int)
{
    return false;
}

bool MacVdigCamera::setCameraSettingAuto(int, bool)
{
    return false;
}

void MacVdigCamera::showSettingsDialog()
{
    std::lock_guard<std::mutex> lock(recordLock);
    if (!vdg)
        return;
    // The picture keeps the size initCamera gave it. A cancelled dialog
    // keeps the old settings; a grab that does not start again is a
    // stopped camera, which the capture front end sees as lost.
    vdgStopGrabbing(vdg);
    vdgShowSettings(vdg);
    int err = vdgPreflightGrabbing(vdg);
    if (err == 0)
        err = vdgStartGrabbing(vdg);
    if (err != 0) {
        std::fprintf(stderr, "could not start camera after its settings - err=%d\n", err);
        running = false;
        return;
    }
    started_ = std::chrono::steady_clock::now();
    if (pictureSeen_)
        lastPicture_ = started_;
}
