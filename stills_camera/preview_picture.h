// A camera's live view JPEG turned into the digitizer's full-range UYVY.
// JPEG's own colours are full-range YCbCr, so the decoder hands them over
// as they are, and only the chroma of each pixel pair is averaged.
#ifndef ZIVO_STILLS_CAMERA_PREVIEW_PICTURE_H
#define ZIVO_STILLS_CAMERA_PREVIEW_PICTURE_H

#include <string>

namespace stills {

// The picture's size from its header; false when it is no JPEG.
bool jpegSize(const std::string& jpeg, int& width, int& height);

// Decodes into width × height × 2 bytes of UYVY (width even), top row first.
// A picture of another size is scaled to fit (nearest pixel). False when
// the data is no JPEG or is broken; `why` holds the library's text.
bool decodeToUyvy(const std::string& jpeg, int width, int height, unsigned char* uyvy,
                  std::string& why);

}  // namespace stills

#endif
