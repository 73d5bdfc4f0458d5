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
//
// With SSE2, four pairs go through at once: vector float multiplications,
// additions and truncations round exactly like the scalar ones, and saturating
// packs are the same clamp, so the vector path gives the same bytes too.
#include "capture/camera_engine.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

inline void put_pair(const unsigned char* src, unsigned char* dst, int y0, int u, int y1, int v)
{
    const float rv = chroma.r_v[src[v]];
    const float gv = chroma.g_v[src[v]];
    const float gu = chroma.g_u[src[u]];
    const float bu = chroma.b_u[src[u]];
    put_pixel(dst, static_cast<float>(src[y0]), rv, gv, gu, bu);
    put_pixel(dst + 3, static_cast<float>(src[y1]), rv, gv, gu, bu);
}

#if defined(__SSE2__)

// Converts four pairs (16 source bytes) into eight pixels (24 bytes).
template <int Y0, int U, int Y1, int V>
inline void put_four_pairs(const unsigned char* src, unsigned char* dst)
{
    const __m128i lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i low_byte = _mm_set1_epi32(0xff);
    auto byte_at = [&](int index) {
        return _mm_and_si128(_mm_srli_epi32(lanes, 8 * index), low_byte);
    };
    const __m128i centre = _mm_set1_epi32(128);
    const __m128 u = _mm_cvtepi32_ps(_mm_sub_epi32(byte_at(U), centre));
    const __m128 v = _mm_cvtepi32_ps(_mm_sub_epi32(byte_at(V), centre));
    const __m128 y0 = _mm_cvtepi32_ps(byte_at(Y0));
    const __m128 y1 = _mm_cvtepi32_ps(byte_at(Y1));

    const __m128 rv = _mm_mul_ps(_mm_set1_ps(1.370705f), v);
    const __m128 gv = _mm_mul_ps(_mm_set1_ps(-0.698001f), v);
    const __m128 gu = _mm_mul_ps(_mm_set1_ps(-0.337633f), u);
    const __m128 bu = _mm_mul_ps(_mm_set1_ps(1.732446f), u);

    // Truncate, then put the pixels in picture order: Y0, Y1 of each pair.
    auto in_order = [](__m128 first, __m128 second, __m128i& lo, __m128i& hi) {
        const __m128i a = _mm_cvttps_epi32(first);
        const __m128i b = _mm_cvttps_epi32(second);
        lo = _mm_unpacklo_epi32(a, b);
        hi = _mm_unpackhi_epi32(a, b);
    };
    __m128i r_lo, r_hi, g_lo, g_hi, b_lo, b_hi;
    in_order(_mm_add_ps(y0, rv), _mm_add_ps(y1, rv), r_lo, r_hi);
    in_order(_mm_add_ps(_mm_add_ps(y0, gv), gu), _mm_add_ps(_mm_add_ps(y1, gv), gu), g_lo, g_hi);
    in_order(_mm_add_ps(y0, bu), _mm_add_ps(y1, bu), b_lo, b_hi);

    // Saturating packs clamp to 0..255 (the values are far inside 16 bits).
    const __m128i zero = _mm_setzero_si128();
    const __m128i rg = _mm_packus_epi16(_mm_packs_epi32(r_lo, r_hi), _mm_packs_epi32(g_lo, g_hi));
    const __m128i bz = _mm_packus_epi16(_mm_packs_epi32(b_lo, b_hi), zero);
    const __m128i rg_pixels = _mm_unpacklo_epi8(rg, _mm_srli_si128(rg, 8));  // r g r g ...
    const __m128i bz_pixels = _mm_unpacklo_epi8(bz, zero);                   // b 0 b 0 ...
    alignas(16) uint32_t rgbz[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(rgbz), _mm_unpacklo_epi16(rg_pixels, bz_pixels));
    _mm_store_si128(reinterpret_cast<__m128i*>(rgbz + 4), _mm_unpackhi_epi16(rg_pixels, bz_pixels));

    // Four-byte stores overlap the next pixel; the last one writes three bytes
    // so nothing past the eight pixels is touched.
    for (int k = 0; k < 7; ++k)
        std::memcpy(dst + 3 * k, &rgbz[k], 4);
    std::memcpy(dst + 21, &rgbz[7], 3);
}

#endif

// Byte positions of Y0, U, Y1, V inside one four-byte pair.
template <int Y0, int U, int Y1, int V>
void yuv422_to_rgb(int width, int height, const unsigned char* src, unsigned char* dst)
{
    const int pairs = width / 2;  // an odd width drops each row's last pixel
    for (int row = 0; row < height; ++row) {
        int p = 0;
#if defined(__SSE2__)
        for (; p + 4 <= pairs; p += 4, src += 16, dst += 24)
            put_four_pairs<Y0, U, Y1, V>(src, dst);
#endif
        for (; p < pairs; ++p, src += 4, dst += 6)
            put_pair(src, dst, Y0, U, Y1, V);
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
