// Fixtures for the JPEG tests: a scratch directory and pictures made at run
// time with our own writer or with libjpeg directly.
#ifndef ZIVO_TESTS_MEDIA_JPEG_TEST_SUPPORT_H
#define ZIVO_TESTS_MEDIA_JPEG_TEST_SUPPORT_H

#include "media/jpeg_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace jpegtest {

struct Rgb {
    int r, g, b;
};

// A scratch directory for one test.
class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("zivo_jpeg") {}
};

using Painter = std::function<Rgb(int x, int y)>;

inline std::vector<unsigned char> paint(int width, int height, const Painter& colour_at)
{
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb c = colour_at(x, y);
            unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            p[0] = static_cast<unsigned char>(c.r);
            p[1] = static_cast<unsigned char>(c.g);
            p[2] = static_cast<unsigned char>(c.b);
        }
    return rgb;
}

inline void write_rgb(const std::string& path, int width, int height, const Painter& colour_at,
                      int quality = 90)
{
    std::vector<unsigned char> rgb = paint(width, height, colour_at);
    write_JPEG_file(reinterpret_cast<char*>(rgb.data()), width, height, path.c_str(), quality);
}

inline void write_solid(const std::string& path, int width, int height, Rgb c)
{
    write_rgb(path, width, height, [c](int, int) { return c; });
}

// Compresses image_height copies of one scanline with a compressor that is
// set up, then releases it.
inline void compress_rows(jpeg_compress_struct& cinfo, unsigned char* line)
{
    jpeg_start_compress(&cinfo, TRUE);
    JSAMPROW row = line;
    while (cinfo.next_scanline < cinfo.image_height)
        jpeg_write_scanlines(&cinfo, &row, 1);
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
}

// Writes a uniform picture with libjpeg in a colour space our writer does not
// produce. `samples` holds one pixel of `in_space`'s components.
inline void write_raw(const std::string& path, int width, int height, J_COLOR_SPACE in_space,
                      J_COLOR_SPACE file_space, std::vector<unsigned char> samples,
                      bool adobe_marker)
{
    const int comps = static_cast<int>(samples.size());
    std::vector<unsigned char> line(static_cast<std::size_t>(width) * comps);
    for (int x = 0; x < width; ++x)
        for (int k = 0; k < comps; ++k)
            line[static_cast<std::size_t>(x) * comps + k] = samples[k];

    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = comps;
    cinfo.in_color_space = in_space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, file_space);
    cinfo.write_Adobe_marker = adobe_marker ? TRUE : FALSE;
    jpeg_set_quality(&cinfo, 95, TRUE);
    compress_rows(cinfo, line.data());
    std::fclose(out);
}

inline std::string read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Pixel (x, y) of a packed RGB buffer, y counted from the top.
inline Rgb at(const unsigned char* rgb, int width, int x, int y)
{
    const unsigned char* p = rgb + (static_cast<std::size_t>(y) * width + x) * 3;
    return Rgb{p[0], p[1], p[2]};
}

inline bool near(Rgb a, Rgb b, int tolerance = 12)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Smallest rectangle holding every pixel that is not (nearly) black.
struct Box {
    int x, y, w, h;
};

inline Box lit_box(const unsigned char* rgb, int width, int height)
{
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb c = at(rgb, width, x, y);
            if (c.r + c.g + c.b > 30) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    return x1 < 0 ? Box{0, 0, 0, 0} : Box{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace jpegtest

#endif
