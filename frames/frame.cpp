/*
 * Gives a raster value semantics: each Frame owns one Image, copying duplicates its pixels, and
 * the destructor frees it.
 */
#include "frames/frame.h"

#include <cstring>

namespace zivo {

namespace {
std::size_t raster_bytes(const Image* img)
{
    // Widened before the first multiplication, so the product is not computed in int.
    return static_cast<std::size_t>(img->width) * img->height * 3;
}
}  // namespace

Frame::Frame(int width, int height) : image(img_create(width, height)) {}

Frame::Frame(const Frame& other) : image(img_create(other.GetWidth(), other.GetHeight()))
{
    std::memcpy(image->data, other.image->data, raster_bytes(image));
}

Frame& Frame::operator=(const Frame& other)
{
    if (&other == this)
        return *this;
    // The sizes may differ, so a new raster replaces the old one; pointers taken earlier from
    // GetData() or GetImage() dangle afterwards.
    Image* copy = img_create(other.GetWidth(), other.GetHeight());
    std::memcpy(copy->data, other.image->data, raster_bytes(copy));
    img_free(image);
    image = copy;
    return *this;
}

Frame::~Frame()
{
    img_free(image);
}

int Frame::StoreRGB(const void* source)
{
    std::memcpy(image->data, source, raster_bytes(image));
    return 1;
}

int Frame::ExtractRGB(void* destination) const
{
    std::memcpy(destination, image->data, raster_bytes(image));
    return 1;
}

}  // namespace zivo
