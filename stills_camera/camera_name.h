// Naming and finding stills cameras: "gphoto2:" (the first camera the
// library detects) and "gphoto2:MODEL@PORT" (as `gphoto2 --auto-detect`
// lists them, e.g. "gphoto2:Canon EOS 600D@usb:001,005").
#ifndef ZIVO_STILLS_CAMERA_CAMERA_NAME_H
#define ZIVO_STILLS_CAMERA_CAMERA_NAME_H

#include <mutex>
#include <string>
#include <vector>

namespace stills {

struct CameraName {
    std::string model;  // empty: the first detected
    std::string port;
};

constexpr char kSourcePrefix[] = "gphoto2:";

// True when `value` names a stills camera; `name` then holds what it names.
bool parseCameraSource(const std::string& value, CameraName& name);

// Held while the library loads or unloads its drivers (detecting, opening
// and closing a camera): it does so through libltdl, which is not safe from
// two threads at once, and a camera may be closed on one thread (a shot's
// worker letting go of a lost camera) while another camera is looked for.
std::mutex& driverLock();

// The cameras the library detects that can take photographs, in its order;
// empty when none (a failed detection is reported in `why`).
std::vector<CameraName> detectCameras(std::string& why);

}  // namespace stills

#endif
