// A camera for tests of the capture front end: it delivers the pictures it
// was given, one per getFrame, then stops by itself or repeats the last
// one. It logs what the front end does with it, and everything it
// offers is safe to call from the capture thread and the test at once.
#ifndef ZIVO_TESTS_SCRIPTED_CAMERA_H
#define ZIVO_TESTS_SCRIPTED_CAMERA_H

#include "capture/camera_engine.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace scripted {

using Picture = std::vector<unsigned char>;  // width x height x 3 bytes

struct Script {
    enum class After { Stop, Repeat };
    int width = 4;
    int height = 3;
    bool color = true;
    bool initFails = false;
    bool startFails = false;
    std::vector<Picture> pictures;
    After after = After::Stop;
};

class ScriptedCamera : public CameraEngine {
public:
    ScriptedCamera(int number, Script script);
    ~ScriptedCamera() override;

    bool findCamera() override { return true; }
    bool initCamera() override;
    bool startCamera() override;
    unsigned char* getFrame() override;
    bool stopCamera() override;
    bool resetCamera() override { return stopCamera() && startCamera(); }
    bool closeCamera() override;
    bool stillRunning() override { return running; }
    int getCameraSettingStep(int) override { return 0; }
    int getMinCameraSetting(int) override { return 0; }
    int getMaxCameraSetting(int) override { return 0; }
    int getCameraSetting(int) override { return 0; }
    bool setCameraSetting(int, int) override { return false; }
    bool setCameraSettingAuto(int, bool) override { return false; }

    // Set once getFrame found no picture left to give.
    std::atomic<bool> exhausted{false};
    std::atomic<int> delivered{0};

private:
    void log(const std::string& what);

    const int number_;
    const Script script_;
    std::mutex lock_;
    size_t next_ = 0;
    bool closed_ = false;
};

// The camera the factory makes next; cameras are numbered 1, 2, ... from
// the last reset.
void set_script(const Script& script);
// For video_set_camera_factory.
CameraEngine* factory(const char* configFile, int kind);
// The newest camera made, while it lives.
ScriptedCamera* newest();
// What the front end did with the cameras, in order: "make 1", "init 1",
// "start 1", "stop 1", "close 1", "delete 1"; "frame after close 1" would be
// a fault.
std::vector<std::string> events();
int alive();
void reset();

// A picture whose every byte is n.
Picture filled(int width, int height, int n);
// Polls cond every millisecond for up to `seconds`.
bool wait_until(const std::function<bool()>& cond, double seconds = 20.0);

}  // namespace scripted

#endif
