// Reading a picture whole at a smaller size: the JPEG library's own
// reduction (1/2, 1/4, 1/8 of the picture, almost free) as far as it stays
// at least the fitted size, then the rest of the way by the scaler.
#include "media/jpeg_file.h"
#include "media/jpeg_input.h"

#include "media/rgb_fit.h"

#include <vector>

namespace {

int reduced(int side, int d)
{
    return (side + d - 1) / d;  // the library rounds up
}

}  // namespace

bool read_JPEG_stream_fitted(std::FILE* file, const char* path, unsigned char* rgb, int width,
                             int height)
{
    const long start = std::ftell(file);
    int iw = 0, ih = 0;
    if (start < 0 || !read_JPEG_stream_size(file, path, iw, ih) ||
        std::fseek(file, start, SEEK_SET) != 0)
        return false;
    if (iw <= width && ih <= height)
        return read_JPEG_stream(file, path, rgb, width, height);

    const PictureSize fit = fit_within(iw, ih, width, height);
    int d = 8;
    while (d > 1 && (reduced(iw, d) < fit.width || reduced(ih, d) < fit.height))
        d /= 2;
    const int dw = reduced(iw, d), dh = reduced(ih, d);
    if (dw == width && dh == height)
        return read_JPEG_stream(file, path, rgb, width, height);  // exactly the block
    std::vector<unsigned char> decoded(size_t(dw) * dh * 3 + ffmpeg::kSourcePadding);
    if (!read_JPEG_stream(file, path, decoded.data(), dw, dh))
        return false;
    ffmpeg::FrameScaler scaler;
    if (!fit_rgb(scaler, decoded.data(), dw, dh, rgb, width, height, 0, fit)) {
        std::fprintf(stderr, "read_JPEG_file: %s: cannot scale %dx%d to %dx%d\n", path, dw, dh,
                     width, height);
        return false;
    }
    return true;
}

bool read_JPEG_fitted(const char* path, unsigned char* rgb, int width, int height)
{
    const JpegInput file(std::fopen(path, "rb"));
    if (!file) {
        std::fprintf(stderr, "read_JPEG_file: can't open %s\n", path);
        return false;
    }
    return read_JPEG_stream_fitted(file.get(), path, rgb, width, height);
}
