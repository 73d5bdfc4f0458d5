// The stills camera the live source has open, for the program's own use of
// it (shots, settings) beside the live view.
#ifndef ZIVO_STILLS_CAMERA_OPEN_CAMERA_H
#define ZIVO_STILLS_CAMERA_OPEN_CAMERA_H

#include "stills_camera/stills_camera.h"

#include <memory>
#include <string>

namespace stills {

// Made known by the source that opened it; null when it closes.
void publishCamera(std::shared_ptr<StillsCamera> camera);
// The open camera, or null. Hold it only for the time of a use.
std::shared_ptr<StillsCamera> openCamera();
// Counts the cameras published: a new number means a camera (re)opened.
unsigned long openCameraNumber();

// The library's code of the last stills camera that could not be opened, 0
// once one opens: a window can then name the cause (another program holding
// the camera, for one).
void noteOpenFailure(int err);
int lastOpenFailure();

// The last photograph's JPEG, shown by a camera without live view.
void publishStill(const std::string& jpeg);
// The last photograph when its number differs from `seen` (updated); false
// when there is none newer.
bool newerStill(unsigned long& seen, std::string& jpeg);

}  // namespace stills

#endif
