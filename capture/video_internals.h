// State and inner steps of the capture front end, shared by its open/close
// side (video_capture.cpp) and its consumer side (video_consumer.cpp).
#ifndef ZIVO_CAPTURE_VIDEO_INTERNALS_H
#define ZIVO_CAPTURE_VIDEO_INTERNALS_H

#include "capture/camera_engine.h"
#include "capture/ring_buffer.h"
#include "frames/image.h"

#include <atomic>
#include <memory>

namespace video_module {

struct ImageFree {
    void operator()(Image* image) const { img_free(image); }
};

// Written by the caller's thread only while no capture thread runs, unless
// marked otherwise.
extern std::unique_ptr<CameraEngine> camera_;  // shared with the thread, see video_close
extern int width_, height_;
extern int sourceDepth_, destDepth_;
extern int bytesPerSourcePixel_, bytesPerDestPixel_;
extern long long bufsize_;  // 64-bit: a large camera must not overflow it
extern std::unique_ptr<unsigned char[]> cameraWriteBuffer;
extern std::unique_ptr<RingBuffer> ringBuffer;
// Kept from one open to the next; released at exit.
extern std::unique_ptr<Image, ImageFree> image_buffer;
extern unsigned char* cameraBuffer_;        // capture thread only
extern unsigned char* cameraBufferToWrite;  // capture thread only
extern unsigned char* cameraBufferToRead;   // consumer only
extern bool using_thread_;
// Frames are flowing: set by the caller, cleared by either thread.
extern std::atomic<bool> running_;
// A capture thread is polling; it clears this as it ends.
extern std::atomic<bool> thread_alive_;
extern std::atomic<int> sleeptime_;
// Consumer side: whether the consumer buffer holds the last picture
// delivered.
extern bool last_in_buffer_;

}  // namespace video_module

bool setupCamera(const char* configFile, int kind);
// The consumer buffer and the ring, sized in 64 bits; a failed allocation
// ends the process with the fatal report. Returns bufsize_.
long long allocateBuffers();
// Bytes of one picture of the set-up camera, or -1 when its size is not
// one the front end takes (not positive, or over kMaxCameraPixels).
long long picture_bytes(long long width, long long height, int bytes_per_pixel);
// The oldest waiting picture copied into destination (the consumer buffer
// when null): the destination, or null when none came.
unsigned char* get_newframe(unsigned char* destination);
// Fits a width_ x height_ picture into the image: centred, cropped where
// larger, on grey (50, 50, 50) where smaller, rows kept in order. Always 1.
int copy_image(Image* image, void* picture);
// Body of the capture thread.
void* getFrameFromCameraF(void*);

#endif
