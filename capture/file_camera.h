// The camera that stands in when no capture device answers: it delivers one
// black 720×480 colour picture, about ten times a second.
#ifndef ZIVO_CAPTURE_FILE_CAMERA_H
#define ZIVO_CAPTURE_FILE_CAMERA_H

#include "capture/camera_engine.h"

class FileCamera : public CameraEngine {
public:
    explicit FileCamera(const char* configFile);
    ~FileCamera() override;

    FileCamera(const FileCamera&) = delete;
    FileCamera& operator=(const FileCamera&) = delete;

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
};

#endif
