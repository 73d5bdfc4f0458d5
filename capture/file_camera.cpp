#include "capture/file_camera.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 480;
constexpr int kBytesPerPixel = 3;
constexpr size_t kFrameBytes = size_t(kWidth) * kHeight * kBytesPerPixel;

// The pause inside getFrame paces the camera at its frame rate.
constexpr std::chrono::microseconds kFramePause(100000);

}  // namespace

FileCamera::FileCamera(const char* configFile) : CameraEngine(configFile)
{
    std::snprintf(cameraName, sizeof cameraName, "%s", "FileCamera");
}

FileCamera::~FileCamera()
{
    delete[] frameBuffer;
}

bool FileCamera::findCamera()
{
    readSettings();
    return true;
}

bool FileCamera::initCamera()
{
    frameWidth = kWidth;
    frameHeight = kHeight;
    bytesPerPixel = kBytesPerPixel;
    // A second initCamera keeps the buffer it already has (its address is what
    // getFrame hands out) instead of leaking it.
    if (!frameBuffer)
        frameBuffer = new unsigned char[kFrameBytes];
    std::memset(frameBuffer, 0, kFrameBytes);
    config.width = kWidth;
    config.height = kHeight;
    color = true;
    frameRate = 10.0f;
    return true;
}

bool FileCamera::startCamera()
{
    running = true;
    return true;
}

unsigned char* FileCamera::getFrame()
{
    // sleep_for resumes after signals, so the pause is never cut short.
    std::this_thread::sleep_for(kFramePause);
    return frameBuffer;
}

bool FileCamera::stopCamera()
{
    running = false;
    return true;
}

bool FileCamera::resetCamera()
{
    return stopCamera() && startCamera();
}

bool FileCamera::closeCamera()
{
    return true;
}

bool FileCamera::stillRunning()
{
    return running;
}

int FileCamera::getCameraSettingStep(int)
{
    return 0;
}

int FileCamera::getMinCameraSetting(int)
{
    return 0;
}

int FileCamera::getMaxCameraSetting(int)
{
    return 0;
}

int FileCamera::getCameraSetting(int)
{
    return 0;
}

bool FileCamera::setCameraSetting(int, int)
{
    return false;
}

bool FileCamera::setCameraSettingAuto(int, bool)
{
    return false;
}
