// The camera that grabs live pictures from a video digitizer through the
// vdg wrapper, decompressing each frame into an offscreen '2vuy' world and
// converting it into frameBuffer.
#ifndef ZIVO_CAPTURE_MAC_VDIG_CAMERA_H
#define ZIVO_CAPTURE_MAC_VDIG_CAMERA_H

#include "capture/camera_engine.h"
#include "capture/vdig_grab.h"

#include <chrono>
#include <mutex>

class MacVdigCamera : public CameraEngine {
public:
    explicit MacVdigCamera(const char* configFile);
    ~MacVdigCamera() override;

    MacVdigCamera(const MacVdigCamera&) = delete;
    MacVdigCamera& operator=(const MacVdigCamera&) = delete;

    bool findCamera() override;
    bool initCamera() override;
    bool startCamera() override;
    unsigned char* getFrame() override;
    bool stopCamera() override;
    bool resetCamera() override;
    bool closeCamera() override;
    bool stillRunning() override;
    int getCameraSettingStep(int setting) override;
    int getMinCameraSetting(int setting) override;
    int getMaxCameraSetting(int setting) override;
    int getCameraSetting(int setting) override;
    bool setCameraSetting(int setting, int value) override;
    bool setCameraSettingAuto(int setting, bool automatic) override;
    void showSettingsDialog() override;
    bool hasSettingsDialog() const override { return true; }

    VdgRecord* vdg = nullptr;
    ImageDescriptionHandle imageDesc = nullptr;
    GWorldPtr offscreen = nullptr;
    Rect cropRect = {0, 0, 0, 0};
    unsigned char* offscreenPixels = nullptr;

    // The pause after an empty poll; replaceable so that the poll timeout
    // can be exercised without waiting for it.
    using PauseFunction = void (*)(unsigned int microseconds);
    PauseFunction pollPause;

private:
    bool silentTooLong() const;

    // Capture thread (and start, before the thread polls): when the
    // pictures came, for the time limit of getFrame.
    std::chrono::steady_clock::time_point started_{};
    std::chrono::steady_clock::time_point lastPicture_{};
    bool pictureSeen_ = false;
    bool failing_ = false;  // the last poll failed: said once per run

    // With recordLock held: stops a grabbing digitizer (running turns false).
    void stopGrabbing();
    // With recordLock held: stops grabbing and releases the offscreen, the
    // image description and the record.
    void releaseDevice();

    // getFrame runs on the capture thread while stop, the settings dialog
    // and close come from the opening thread: they never share the record.
    std::mutex recordLock;
};

#endif
