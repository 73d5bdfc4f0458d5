// The camera class family: what every camera offers, the settings file they
// share, and the YUV conversions capture hardware needs.
#ifndef ZIVO_CAPTURE_CAMERA_ENGINE_H
#define ZIVO_CAPTURE_CAMERA_ENGINE_H

#include <atomic>

// Words of the settings file, held as negative values.
enum {
    CAMERA_VALUE_DEFAULT = -1,
    CAMERA_VALUE_AUTO = -2,
    CAMERA_VALUE_MIN = -3,
    CAMERA_VALUE_MAX = -4,
};

struct CameraConfig {
    int device;
    char file[255];
    bool color;
    bool format7;
    int width;
    int height;
    float fps;
    int xoff;
    int yoff;
    int brightness;
};

class CameraEngine {
public:
    virtual ~CameraEngine();
    virtual bool findCamera() = 0;
    virtual bool initCamera() = 0;
    virtual bool startCamera() = 0;
    virtual unsigned char* getFrame() = 0;
    virtual bool stopCamera() = 0;
    virtual bool resetCamera() = 0;
    virtual bool closeCamera() = 0;
    virtual bool stillRunning() = 0;
    virtual int getCameraSettingStep(int setting) = 0;
    virtual int getMinCameraSetting(int setting) = 0;
    virtual int getMaxCameraSetting(int setting) = 0;
    virtual int getCameraSetting(int setting) = 0;
    virtual bool setCameraSetting(int setting, int value) = 0;
    virtual bool setCameraSettingAuto(int setting, bool automatic) = 0;
    virtual void showSettingsDialog();
    virtual void control(int);
    // True when showSettingsDialog shows something (the base shows nothing).
    virtual bool hasSettingsDialog() const { return false; }

    void readSettings();
    void saveSettings();
    void applyCameraSetting(int, int) {}
    void applyCameraSettings() {}

    void uyvy2gray(int width, int height, unsigned char* src, unsigned char* dst);
    void yuyv2gray(int width, int height, unsigned char* src, unsigned char* dst);
    void uyvy2rgb(int width, int height, unsigned char* src, unsigned char* dst);
    void yuyv2rgb(int width, int height, unsigned char* src, unsigned char* dst);
    void bgr_to_rgb(unsigned char* data, unsigned int width, unsigned int height);

    int cameraId = -1;
    char cameraName[256] = {};
    CameraConfig config = {};
    const char* configFile = nullptr;
    unsigned char* frameBuffer = nullptr;
    int bytesPerPixel = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    float frameRate = 0.0f;
    bool color = false;
    int frameTimeout = 0;
    int missedFrames = 0;
    // Written by start/stop on the caller's thread and cleared by getFrame on
    // the capture thread when the camera gives up.
    std::atomic<bool> running{false};

protected:
    explicit CameraEngine(const char* configFile);
};

// Path of the installed settings file, or "none".
const char* config_filename();

#endif
