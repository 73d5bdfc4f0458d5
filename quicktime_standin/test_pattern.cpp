/*
 * Draws the test picture for a frame number straight into a UYVY buffer, keeping nothing between
 * calls. render lays down the colour bars and a grey ground, then paints a moving marker and a
 * frame counter over them, so the order of painting matters. All shapes end up in fillBox, which
 * clips them to the picture.
 */
#include "quicktime_standin/picture_source.h"

#include <algorithm>
#include <cstring>

namespace qtstandin {

namespace {

unsigned char clampByte(float x)
{
    // Adding 0.5 makes the truncating cast round to nearest; the clamp catches sums such as 255.5
    // for the u of pure blue.
    return static_cast<unsigned char>(std::min(255.0f, std::max(0.0f, x + 0.5f)));
}

// Paints pixels [x0, x1) of one row; x0 and x1 even.
void fillRow(unsigned char* row, int x0, int x1, Yuv c)
{
    // Two pixels share one u and one v in four bytes, hence the even bounds.
    for (int x = x0; x < x1; x += 2) {
        unsigned char* p = row + 2 * x;
        p[0] = c.u;
        p[1] = c.y;
        p[2] = c.v;
        p[3] = c.y;
    }
}

void fillBox(unsigned char* uyvy, int x0, int y0, int x1, int y1, Yuv c)
{
    // Widens the box to whole pixel pairs, so 3 to 5 becomes 2 to 6, before clipping.
    x0 = std::max(0, x0 & ~1);
    x1 = std::min(kSourceWidth, (x1 + 1) & ~1);
    y0 = std::max(0, y0);
    y1 = std::min(kSourceHeight, y1);
    for (int y = y0; y < y1; ++y)
        fillRow(uyvy + long(y) * kSourceWidth * 2, x0, x1, c);
}

// Digits 0-9 on a 3×5 grid, one row per 3 bits, top row first.
const unsigned char kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

void drawDigit(unsigned char* uyvy, int digit, int x0, int y0, int scale, Yuv c)
{
    // Bit 4 is the left column: the row value 6 lights the left and middle cells. The digit must
    // be 0 to 9, as it indexes the table unchecked.
    for (int gy = 0; gy < 5; ++gy)
        for (int gx = 0; gx < 3; ++gx)
            if (kDigits[digit][gy] & (4 >> gx))
                fillBox(uyvy, x0 + gx * scale, y0 + gy * scale, x0 + (gx + 1) * scale,
                        y0 + (gy + 1) * scale, c);
}

constexpr int kBarsHeight = 320;
constexpr int kMarkerTop = 336;
constexpr int kMarkerSize = 32;
constexpr int kCounterTop = 400;
constexpr int kDigitScale = 8;
constexpr int kCounterDigits = 6;

}  // namespace

Yuv rgbToYuv(int r, int g, int b)
{
    return {clampByte(0.299f * r + 0.587f * g + 0.114f * b),
            clampByte(128.0f - 0.168736f * r - 0.331264f * g + 0.5f * b),
            clampByte(128.0f + 0.5f * r - 0.418688f * g - 0.081312f * b)};
}

bool TestPattern::render(long n, unsigned char* uyvy)
{
    static const int bars[8][3] = {
        {255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
        {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0},
    };
    const int barWidth = kSourceWidth / 8;
    for (int i = 0; i < 8; ++i)
        fillBox(uyvy, i * barWidth, 0, (i + 1) * barWidth, kBarsHeight,
                rgbToYuv(bars[i][0], bars[i][1], bars[i][2]));
    fillBox(uyvy, 0, kBarsHeight, kSourceWidth, kSourceHeight, rgbToYuv(48, 48, 48));

    // The marker crosses the picture every 76 frames, a little over 2.5 s.
    const int travel = kSourceWidth - kMarkerSize;
    const long frame = n < 0 ? 0 : n;
    // With a travel of 608, frame 75 puts the marker at 600 and frame 76 at 0 again.
    const int markerX = static_cast<int>((frame * 8) % travel);
    fillBox(uyvy, markerX, kMarkerTop, markerX + kMarkerSize, kMarkerTop + kMarkerSize,
            rgbToYuv(255, 255, 255));

    long value = frame;
    // Fills in digits from the right, with leading zeros; frame 1234567 shows as 234567. Each
    // digit takes 32 pixels, 24 for its cells and 8 for the gap.
    for (int i = kCounterDigits - 1; i >= 0; --i) {
        drawDigit(uyvy, static_cast<int>(value % 10), 16 + i * 4 * kDigitScale, kCounterTop,
                  kDigitScale, rgbToYuv(255, 255, 0));
        value /= 10;
    }
    return true;
}

}  // namespace qtstandin
