#include "quicktime_standin/uyvy_range.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qtstandin {

namespace {

constexpr int kLumaScale = 19077;    // 255/219 × 2^14
constexpr int kChromaScale = 18651;  // 255/224 × 2^14
constexpr int kHalf = 1 << 13;

inline unsigned char clampByte(int v)
{
    return static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

}  // namespace

unsigned char widenLuma(unsigned char y)
{
    const int d = y > 16 ? y - 16 : 0;
    return clampByte((d * kLumaScale + kHalf) >> 14);
}

unsigned char widenChroma(unsigned char c)
{
    // The shift of a negative value rounds down, as the vector path does.
    return clampByte((((int(c) - 128) * kChromaScale + kHalf) >> 14) + 128);
}

void widenUyvyRange(unsigned char* p, std::size_t bytes)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    // Per 16-bit lane: chroma and luma alternate (U Y V Y). Each lane is
    // paired with a one so that one multiply-add gives value × scale + half.
    const __m128i offset = _mm_set_epi16(16, 128, 16, 128, 16, 128, 16, 128);
    const __m128i floor = _mm_set_epi16(0, -128, 0, -128, 0, -128, 0, -128);
    const __m128i scale = _mm_set_epi16(kHalf, kLumaScale, kHalf, kChromaScale, kHalf, kLumaScale,
                                        kHalf, kChromaScale);
    const __m128i ones = _mm_set1_epi16(1);
    const __m128i centre = _mm_set_epi16(0, 128, 0, 128, 0, 128, 0, 128);
    const __m128i zero = _mm_setzero_si128();
    auto widen8 = [&](__m128i lanes) {
        const __m128i d = _mm_max_epi16(_mm_sub_epi16(lanes, offset), floor);
        const __m128i lo = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(d, ones), scale), 14);
        const __m128i hi = _mm_srai_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(d, ones), scale), 14);
        return _mm_add_epi16(_mm_packs_epi32(lo, hi), centre);
    };
    for (; i + 16 <= bytes; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i a = widen8(_mm_unpacklo_epi8(v, zero));
        const __m128i b = widen8(_mm_unpackhi_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(a, b));
    }
#endif
    for (; i + 1 < bytes; i += 2) {
        p[i] = widenChroma(p[i]);
        p[i + 1] = widenLuma(p[i + 1]);
    }
}

}  // namespace qtstandin
