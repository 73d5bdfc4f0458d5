// Opening and closing the front end, receiving, and the capture thread.
#include "capture/video_capture.h"

#include "capture/camera_tool.h"
#include "capture/video_internals.h"
#include "frames/memory.h"
#include "hooks/host_hooks.h"
#include "media/ffmpeg_scaler.h"
#include "quicktime_standin/picture_source.h"
#include "texts/camera_texts.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unistd.h>

namespace video_module {

std::unique_ptr<CameraEngine> camera_;
int width_ = -1, height_ = -1;
int sourceDepth_ = 0, destDepth_ = 0;
int bytesPerSourcePixel_ = 0, bytesPerDestPixel_ = 0;
long long bufsize_ = 0;
std::unique_ptr<unsigned char[]> cameraWriteBuffer;
std::unique_ptr<RingBuffer> ringBuffer;
std::unique_ptr<Image, ImageFree> image_buffer;
unsigned char* cameraBuffer_ = nullptr;
unsigned char* cameraBufferToWrite = nullptr;
unsigned char* cameraBufferToRead = nullptr;
bool using_thread_ = false;
std::atomic<bool> running_{false};
std::atomic<bool> thread_alive_{false};
std::atomic<int> sleeptime_{1000};

}  // namespace video_module

using namespace video_module;

namespace {

pthread_t capturethread;
bool thread_started_ = false;  // capturethread is still to be joined
// Asks the capture thread to end at its next poll.
std::atomic<bool> thread_quit_{false};

void default_sleep(int microseconds)
{
    usleep(static_cast<useconds_t>(microseconds > 0 ? microseconds : 0));
}

std::atomic<VideoSleepFunction> sleep_fn{default_sleep};
VideoCameraFactory camera_factory = CameraTool::setCamera;

bool start_capture_thread()
{
    thread_quit_ = false;
    thread_alive_ = true;
    if (pthread_create(&capturethread, nullptr, getFrameFromCameraF, nullptr) != 0) {
        thread_alive_ = false;
        std::fputs("could not start the capture thread\n", stderr);
        return false;
    }
    thread_started_ = true;
    return true;
}

// Waits for the capture thread, asking it to end first. It ends within one
// poll: a getFrame call and a 10 ms pause.
void end_capture_thread()
{
    if (!thread_started_)
        return;
    thread_quit_ = true;
    pthread_join(capturethread, nullptr);
    thread_started_ = false;
    thread_quit_ = false;
}

// A host that exits with the camera open: close it before the statics of
// the camera layers go, while the capture thread would still call them.
void close_at_exit()
{
    video_close();
}

// Registered again after every open: exit handlers and static destructors
// run in the reverse order of their making, so only a registration made
// after the camera layers built their statics (during this open) runs
// before those are gone. Closing twice is harmless.
void close_at_exit_after_open()
{
    std::atexit(close_at_exit);
}

}  // namespace

void* getFrameFromCameraF(void*)
{
    CameraEngine* camera = camera_.get();
    while (!thread_quit_ && camera->stillRunning()) {
        cameraBuffer_ = camera->getFrame();
        if (cameraBuffer_ != nullptr) {
            // Ring full: the newest picture is dropped, the older ones wait.
            cameraBufferToWrite = ringBuffer->getNextBufferToWrite();
            if (cameraBufferToWrite != nullptr) {
                std::memcpy(cameraBufferToWrite, cameraBuffer_, ringBuffer->size());
                ringBuffer->writeFinished();
            }
            sleep_for_video(10 * sleeptime_);
        } else if (camera->stillRunning()) {
            sleep_for_video(10 * sleeptime_);
        } else {
            running_ = false;  // stopped by itself
        }
    }
    thread_alive_ = false;
    return nullptr;
}

// The picture size and depth of an initialised camera_: false for one
// without colour.
static bool describeCamera()
{
    width_ = camera_->frameWidth;
    height_ = camera_->frameHeight;
    if (camera_->color) {
        sourceDepth_ = destDepth_ = 24;
        return true;
    }
    sourceDepth_ = destDepth_ = 8;  // colour cameras only
    return false;
}

bool setupCamera(const char* configFile, int kind)
{
    camera_.reset(camera_factory(configFile, kind));
    if (!camera_)
        return false;
    if (!camera_->initCamera()) {
        camera_->closeCamera();
        camera_.reset();
        return false;
    }
    return describeCamera();
}

long long picture_bytes(long long width, long long height, int bytes_per_pixel)
{
    if (width <= 0 || height <= 0 || bytes_per_pixel <= 0 || width > kMaxCameraPixels ||
        height > kMaxCameraPixels || width * height > kMaxCameraPixels)
        return -1;
    return width * height * bytes_per_pixel;
}

long long allocateBuffers()
{
    bytesPerSourcePixel_ = sourceDepth_ / 8;
    bytesPerDestPixel_ = destDepth_ / 8;
    const long long dest = picture_bytes(width_, height_, bytesPerDestPixel_);
    const long long source = picture_bytes(width_, height_, bytesPerSourcePixel_);
    // The live view scales from this block.
    cameraWriteBuffer.reset(
        new (std::nothrow) unsigned char[size_t(dest > 0 ? dest : 0) + ffmpeg::kSourcePadding]);
    if (!cameraWriteBuffer)
        error("can't alloc space for the camera pictures");
    cameraBuffer_ = nullptr;
    ringBuffer = std::make_unique<RingBuffer>(source);
    bufsize_ = dest;
    return bufsize_;
}

// The rest of an open once camera_ is set up (or refused): the buffers, the
// camera started (unless `started`: it was, elsewhere), and the capture
// thread.
static int finish_open(bool set_up, bool started)
{
    if (set_up && picture_bytes(width_, height_, 3) < 0) {
        std::fprintf(stderr, "camera picture size refused: %d x %d\n", width_, height_);
        ui_message(texts::format(texts::camera_pictures_too_large, width_, height_, kMaxCameraPixels).c_str());
        width_ = height_ = -1;
    }
    if (!set_up || width_ < 0) {
        // A camera refused for its depth is initialised: release it too.
        if (camera_) {
            camera_->closeCamera();
            camera_.reset();
        }
        std::fputs("NO CAMERA FOUND\n", stderr);
        return 0;
    }
    allocateBuffers();
    // A camera that fails to start shows up as stopped.
    if (!started)
        camera_->startCamera();
    running_ = true;
    if (using_thread_ && !start_capture_thread()) {
        video_close();
        return 0;
    }
    close_at_exit_after_open();
    return 1;
}

int video_open(const char* configFile, int kind)
{
    video_close();
    using_thread_ = true;
    sleeptime_ = 1000;
    bufsize_ = 0;
    return finish_open(setupCamera(configFile, kind), false);
}

int video_adopt(CameraEngine* camera)
{
    video_close();
    using_thread_ = true;
    sleeptime_ = 1000;
    bufsize_ = 0;
    camera_.reset(camera);
    return finish_open(camera_ && describeCamera(), true);
}

CameraEngine* video_release()
{
    if (!camera_)
        return nullptr;
    running_ = false;
    end_capture_thread();
    ringBuffer.reset();
    cameraWriteBuffer.reset();
    last_in_buffer_ = false;
    bufsize_ = 0;
    return camera_.release();
}

void video_setSource(const std::string& value)
{
    qtstandin::setSourceValue(value);
}

std::string video_sourceName()
{
    return qtstandin::lastOpenedSource();
}

void video_close()
{
    if (!camera_)
        return;
    video_stopReceive();
    // Nothing below may run while the thread can still call the camera.
    end_capture_thread();
    camera_->closeCamera();
    camera_.reset();
    ringBuffer.reset();
    cameraWriteBuffer.reset();
    last_in_buffer_ = false;
    bufsize_ = 0;
}

int video_w()
{
    if (width_ < 0) {
        std::fprintf(stderr, "Video not initialized %d\n", width_);
        width_ = 720;
        height_ = 480;
        return 720;
    }
    return width_;
}

int video_h()
{
    return height_;
}

bool video_startReceive()
{
    if (!camera_)
        return false;
    if (!camera_->stillRunning()) {
        if (camera_->startCamera())
            running_ = true;
    } else {
        running_ = true;
    }
    return running_;
}

void video_stopReceive()
{
    if (!camera_)
        return;
    if (camera_->stillRunning())
        camera_->stopCamera();
    running_ = false;
}

void video_startThread()
{
    // Without a camera there is nothing to poll; one producer at a time.
    if (!using_thread_ || !camera_)
        return;
    end_capture_thread();
    running_ = true;
    start_capture_thread();
}

void video_stopThread()
{
    if (!using_thread_)
        return;
    running_ = false;
    end_capture_thread();
}

void video_showSettingsDialog()
{
    if (!camera_)
        return;
    // The dialog stops and restarts grabbing on the device the capture
    // thread polls: the thread waits until it is closed.
    const bool polling = thread_started_ && thread_alive_;
    end_capture_thread();
    camera_->showSettingsDialog();
    if (!camera_->stillRunning())
        running_ = false;
    else if (polling)
        start_capture_thread();
}

bool video_cameraRunning()
{
    return camera_ && camera_->stillRunning();
}

bool video_hasSettingsDialog()
{
    return camera_ && camera_->hasSettingsDialog();
}

void init_vars()
{
    using_thread_ = true;
    sleeptime_ = 1000;
    // The consumer copies bufsize_ bytes: keep it while a camera is open.
    if (!camera_)
        bufsize_ = 0;
}

void sleep_for_video(int microseconds)
{
    sleep_fn.load()(microseconds);
}

void video_set_camera_factory(VideoCameraFactory factory)
{
    camera_factory = factory != nullptr ? factory : CameraTool::setCamera;
}

void video_set_sleep(VideoSleepFunction sleep)
{
    sleep_fn = sleep != nullptr ? sleep : default_sleep;
}
