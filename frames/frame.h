// zivo::Frame owns one raster; frames are what every subsystem passes around.
#ifndef ZIVO_FRAMES_FRAME_H
#define ZIVO_FRAMES_FRAME_H

#include "frames/image.h"

namespace zivo {

class Frame {
public:
    Frame(int width, int height);
    Frame(const Frame& other);
    Frame& operator=(const Frame& other);
    ~Frame();

    int GetWidth() const { return image->width; }
    int GetHeight() const { return image->height; }
    unsigned char* GetData() const { return image->data; }
    Image* GetImage() const { return image; }

    // Copy a raster of exactly this frame's size, in storage order.
    int StoreRGB(const void* source);
    int ExtractRGB(void* destination) const;

    Image* image;
};

}  // namespace zivo

#endif
