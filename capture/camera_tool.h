// Picks the camera the capture front end gets: the video digitizer when a
// capture device answers, the file camera otherwise. Every camera returned
// is a new object owned by the caller.
#ifndef ZIVO_CAPTURE_CAMERA_TOOL_H
#define ZIVO_CAPTURE_CAMERA_TOOL_H

#include "capture/camera_engine.h"

class CameraTool {
public:
    // Camera kind that selects the file camera alone.
    static constexpr int kFileCameraKind = 4;
    // Camera kind that asks for a real camera only: no stand-in file camera
    // and no notice when none answers. A host opening its camera again
    // (reconnecting) uses it, so that a camera still unplugged is told
    // apart from one that is back.
    static constexpr int kLiveCameraKind = 5;

    // The first camera that finds its device, silently; none when neither does.
    static CameraEngine* findCamera(const char* configFile);
    // The camera for a camera kind, with a notice when the digitizer is missing.
    static CameraEngine* setCamera(const char* configFile, int kind);
    // The real cameras, tried in turn: none when no device answers. Every
    // camera kind that can be opened again belongs here.
    static CameraEngine* liveCamera(const char* configFile);
    // Prints the found camera's name and picture size on standard error.
    static void listDevices(const char* configFile);
};

#endif
