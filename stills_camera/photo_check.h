// Whether a photograph came whole from the camera, told before it is named
// in a take or removed from the camera: a JPEG decodes to its last line
// without the library finding anything amiss, and every file is the size
// the camera announced for it.
#ifndef ZIVO_STILLS_CAMERA_PHOTO_CHECK_H
#define ZIVO_STILLS_CAMERA_PHOTO_CHECK_H

#include "stills_camera/stills_camera.h"

#include <string>
#include <vector>

namespace stills {

// A photograph decoded at a reduced size: the library's own 1/2, 1/4 or 1/8
// reduction, as far as it stays at least `minWidth` × `minHeight` (or the
// picture's own size when smaller). Reading every line of the picture is
// what proves it whole, and costs little at that size.
struct DecodedPhoto {
    std::vector<unsigned char> rgb;  // width × height × 3, top row first
    int width = 0;
    int height = 0;
    int fullWidth = 0;  // the photograph's own size
    int fullHeight = 0;
};

// False when the JPEG is broken (cut short, corrupt, no JPEG at all), with
// the library's words in `why`.
bool decodeWholeJpeg(const std::string& jpeg, int minWidth, int minHeight, DecodedPhoto& out,
                     std::string& why);

// False when the file is not as long as the camera said, with `why`.
bool sizeAsAnnounced(const ShotFile& file, std::string& why);

}  // namespace stills

#endif
