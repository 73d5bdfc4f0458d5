// Limited-range ("TV", Y 16-235, Cb Cr 16-240) UYVY widened in place to the
// full byte range of the digitizer's '2vuy' pictures:
//   Y' = (max(Y - 16, 0) × 19077 + 8192) >> 14        (255/219 in Q14)
//   C' = ((C - 128) × 18651 + 8192) >> 14 + 128        (255/224 in Q14)
// each clamped to 0..255. The SSE2 path gives the same bytes.
#ifndef ZIVO_QUICKTIME_STANDIN_UYVY_RANGE_H
#define ZIVO_QUICKTIME_STANDIN_UYVY_RANGE_H

#include <cstddef>

namespace qtstandin {

void widenUyvyRange(unsigned char* uyvy, std::size_t bytes);

// One sample by the formula above: the reference for the vector path.
unsigned char widenLuma(unsigned char y);
unsigned char widenChroma(unsigned char c);

}  // namespace qtstandin

#endif
