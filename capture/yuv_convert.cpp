// Packed YUV 4:2:2 pictures from capture hardware to RGB or grey.
//
// The colour arithmetic is fixed in single precision:
//   R = Y + 1.370705 v
//   G = (Y + (-0.698001 v)) + (-0.337633 u)
//   B = Y + 1.732446 u
// with u = U - 128, v = V - 128, each result truncated toward zero and
// clamped to 0..255. The products depend on U or V alone, so they come from
// tables made with the very same float multiplications; what is left per
// pixel are the same float additions, so the bytes are identical.
#include "capture/camera_engine.h"

#include <cstddef>

namespace {

struct ChromaTables {
    float r_v[256] = {};
    float g_v[256] = {};
    float g_u[256] = {};
    float b_u[256] = {};

    constexpr ChromaTables()
    {
        for (int c = 0; c < 256; ++c) {
            const float d = static_cast<float>(c - 128);
            r_v[c] = 1.370705f * d;
            g_v[c] = -0.698001f * d;
            g_u[c] = -0.337633f * d;
            b_u[c] = 1.732446f * d;
        }
    }
};

// Made at compile time, so they are ready before any static initialiser runs.
constexpr ChromaTables chroma;

inline unsigned char clamp_byte(float value)
{
    const int i = static_cast<int>(value);  // truncates toward zero
    return static_cast<unsigned char>(i < 0 ? 0 : (i > 255 ? 255 : i));
}

inline void put_pixel(unsigned char* dst, float y, float rv, float gv, float gu, float bu)
{
    dst[0] = clamp_byte(y + rv);
    dst[1] = clamp_byte((y + gv) + gu);
    dst[2] = clamp_byte(y + bu);
}

// Byte positions of Y0, U, Y1, V inside one four-byte pair.
template <int Y0, int U, int Y1, int V>
void yuv422_to_rgb(int width, int height, const unsigned char* src, unsigned char* dst)
{
    const int pairs = width / 2;  // an odd width drops each row's last pixel
    for (int row = 0; row < height; ++row) {
        for (int p = 0; p < pairs; ++p) {
            const float rv = chroma.r_v[src[V]];
            const float gv = chroma.g_v[src[V]];
            const float gu = chroma.g_u[src[U]];
            const float bu = chroma.b_u[src[U]];
            put_pixel(dst, static_cast<float>(src[Y0]), rv, gv, gu, bu);
            put_pixel(dst + 3, static_cast<float>(src[Y1]), rv, gv, gu, bu);
            src += 4;
            dst += 6;
        }
    }
}

// The whole picture is one run of pairs; only the two Y bytes are kept.
template <int Y0, int Y1>
void yuv422_to_gray(int width, int height, const unsigned char* src, unsigned char* dst)
{
    if (width <= 0 || height <= 0)
        return;
    const size_t pairs = static_cast<size_t>(width) * static_cast<size_t>(height) / 2;
    for (size_t p = 0; p < pairs; ++p) {
        dst[0] = src[Y0];
        dst[1] = src[Y1];
        src += 4;
        dst += 2;
    }
}

}  // namespace

void CameraEngine::uyvy2rgb(int width, int height, unsigned char* src, unsigned char* dst)
{
    yuv422_to_rgb<1, 0, 3, 2>(width, height, src, dst);
}

void CameraEngine::yuyv2rgb(int width, int height, unsigned char* src, unsigned char* dst)
{
    yuv422_to_rgb<0, 1, 2, 3>(width, height, src, dst);
}

void CameraEngine::uyvy2gray(int width, int height, unsigned char* src, unsigned char* dst)
{
    yuv422_to_gray<1, 3>(width, height, src, dst);
}

void CameraEngine::yuyv2gray(int width, int height, unsigned char* src, unsigned char* dst)
{
    yuv422_to_gray<0, 2>(width, height, src, dst);
}

void CameraEngine::bgr_to_rgb(unsigned char* data, unsigned int width, unsigned int height)
{
    const size_t pixels = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < pixels; ++i, data += 3) {
        const unsigned char first = data[0];
        data[0] = data[2];
        data[2] = first;
    }
}
