// What a ZIVO_VDIG_SOURCE value names:
//   pattern       the built-in test pattern
//   FORMAT:URL    an input device of the video library, FORMAT being one of
//                 its video input devices ("v4l2:/dev/video0", "x11grab::0.0",
//                 "lavfi:testsrc2=size=1280x720:rate=30", "libdc1394:")
//   gphoto2:[MODEL[@PORT]]
//                 a stills camera through libgphoto2: the first detected, or
//                 the one named as `gphoto2 --auto-detect` lists it
//   anything else a video file, played in a loop
//   unset, empty  the first stills camera detected, else the first
//                 /dev/video* that opens as a V4L2 capture device, else the
//                 pattern
#ifndef ZIVO_QUICKTIME_STANDIN_SOURCE_REQUEST_H
#define ZIVO_QUICKTIME_STANDIN_SOURCE_REQUEST_H

#include <string>
#include <vector>

namespace qtstandin {

struct SourceRequest {
    enum class Kind { Pattern, File, Device, StillsCamera, FirstWebcam };
    Kind kind = Kind::FirstWebcam;
    std::string format;  // Device: the library's name for it
    std::string url;     // File: the path; Device: what the device opens;
                         // StillsCamera: the whole value
};

SourceRequest parseSource(const char* value);

// True when `name` is one of the video input devices of the library
// (any of a device's names: "v4l2" and "video4linux2" alike).
bool isVideoInputDevice(const std::string& name);

// The entries video0, video1, ... of `dir` as paths, in number order.
std::vector<std::string> videoDeviceCandidates(const std::string& dir);

// Registers the library's input devices; safe to call any number of times.
void registerInputDevices();

}  // namespace qtstandin

#endif
