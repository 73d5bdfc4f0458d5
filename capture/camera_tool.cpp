#include "capture/camera_tool.h"

#include "capture/file_camera.h"
#include "capture/mac_vdig_camera.h"
#include "hooks/host_hooks.h"

#include <cstdio>

namespace {

// The camera when it finds its device. One that does not is closed before it
// is destroyed: a failed search may already hold parts of the device.
CameraEngine* found(CameraEngine* camera)
{
    if (camera->findCamera())
        return camera;
    camera->closeCamera();
    delete camera;
    return nullptr;
}

}  // namespace

CameraEngine* CameraTool::findCamera(const char* configFile)
{
    if (CameraEngine* camera = found(new MacVdigCamera(configFile)))
        return camera;
    return found(new FileCamera(configFile));
}

CameraEngine* CameraTool::liveCamera(const char* configFile)
{
    return found(new MacVdigCamera(configFile));
}

CameraEngine* CameraTool::setCamera(const char* configFile, int kind)
{
    if (kind == kLiveCameraKind)
        return liveCamera(configFile);
    if (kind != kFileCameraKind) {
        if (CameraEngine* camera = liveCamera(configFile))
            return camera;
        ui_message("MacVid Camera Not Found, using default");
    }
    return found(new FileCamera(configFile));
}

void CameraTool::listDevices(const char* configFile)
{
    CameraEngine* camera = findCamera(configFile);
    if (!camera)
        return;
    camera->initCamera();
    std::fprintf(stderr, "CAMERA - name = %s, w = %d, h = %d\n", camera->cameraName,
                 camera->frameWidth, camera->frameHeight);
    camera->closeCamera();
    delete camera;
}
