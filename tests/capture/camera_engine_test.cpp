// The conversions every camera uses, and what the base class provides.
#include "capture/camera_engine.h"
#include "capture/file_camera.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Rgb = std::array<int, 3>;

// The colour arithmetic written out per pixel, as the conversions must give it.
unsigned char reference_channel(float value)
{
    // The cast drops the fraction toward zero before the range check, so 34.65 becomes 34 and not
    // 35, and -0.5 becomes 0.
    int i = static_cast<int>(value);
    return static_cast<unsigned char>(i < 0 ? 0 : (i > 255 ? 255 : i));
}

void reference_pixel(int y, int u_byte, int v_byte, unsigned char* out)
{
    const float u = static_cast<float>(u_byte - 128);
    const float v = static_cast<float>(v_byte - 128);
    const float fy = static_cast<float>(y);
    out[0] = reference_channel(fy + 1.370705f * v);
    // The parentheses fix the order of the additions. Float addition depends on order, and a
    // difference in the last bit could cross a whole number and change the truncated byte.
    out[1] = reference_channel((fy + (-0.698001f * v)) + (-0.337633f * u));
    out[2] = reference_channel(fy + 1.732446f * u);
}

// The index counts pixels, not bytes, so pixel 1 starts at byte 3.
Rgb pixel(const std::vector<unsigned char>& rgb, size_t index)
{
    return {rgb[index * 3], rgb[index * 3 + 1], rgb[index * 3 + 2]};
}

struct ColourCase {
    int y, u, v;
    Rgb rgb;
};

// The rows reach both clamps as well as the middle of the range. With all three inputs 0, red and
// blue fall below zero and are cut to 0, while green is 89.3 + 43.2, which truncates to 132.
const ColourCase kColours[] = {
    {0, 128, 128, {0, 0, 0}},
    {255, 128, 128, {255, 255, 255}},
    {0, 0, 0, {0, 132, 0}},
    {255, 255, 255, {255, 123, 255}},
    {100, 90, 240, {253, 34, 34}},
};

constexpr unsigned char kUntouched = 0xA5;

}  // namespace

TEST(YuvConvert, KnownColoursInBothByteOrders)
{
    FileCamera cam("none");
    for (const ColourCase& c : kColours) {
        // Second pixel black (for the first four) or of its own luma, so the
        // order of the two pixels in a pair shows.
        const int y1 = 0;
        std::vector<unsigned char> uyvy = {static_cast<unsigned char>(c.u), static_cast<unsigned char>(c.y),
                                           static_cast<unsigned char>(c.v), static_cast<unsigned char>(y1)};
        // Swapping the two bytes of each 16-bit half turns U Y0 V Y1 into Y0 U Y1 V, so both
        // conversions must give the same two pixels.
        std::vector<unsigned char> yuyv = {uyvy[1], uyvy[0], uyvy[3], uyvy[2]};
        std::vector<unsigned char> a(6), b(6);
        cam.uyvy2rgb(2, 1, uyvy.data(), a.data());
        cam.yuyv2rgb(2, 1, yuyv.data(), b.data());
        unsigned char second[3];
        // The second pixel shares U and V with the first and differs only in luma. For U 90 and V
        // 240 with luma 0 it is (153, 0, 0).
        reference_pixel(y1, c.u, c.v, second);
        const std::string label = std::to_string(c.y) + "," + std::to_string(c.u) + "," + std::to_string(c.v);
        EXPECT_EQ(pixel(a, 0), c.rgb) << label;
        EXPECT_EQ(pixel(b, 0), c.rgb) << label;
        EXPECT_EQ(pixel(a, 1), (Rgb{second[0], second[1], second[2]})) << label;
        EXPECT_EQ(a, b) << label;
    }
}

TEST(YuvConvert, EveryTripleMatchesThePlainArithmetic)
{
    // For each U: rows run through V, and each row's pairs through Y (Y0 even,
    // Y1 odd), so every Y, U, V triple is converted exactly once.
    FileCamera cam("none");
    const int width = 256, height = 256;
    std::vector<unsigned char> src(static_cast<size_t>(width) * height * 2);
    std::vector<unsigned char> dst(static_cast<size_t>(width) * height * 3);
    std::vector<unsigned char> want(dst.size());
    for (int u = 0; u < 256; ++u) {
        // Both pointers run through all rows without being reset, 4 source bytes and 6 output
        // bytes per pair, which matches pictures stored without row padding.
        unsigned char* s = src.data();
        unsigned char* w = want.data();
        for (int v = 0; v < 256; ++v) {
            for (int y = 0; y < 256; y += 2, s += 4, w += 6) {
                s[0] = static_cast<unsigned char>(u);
                s[1] = static_cast<unsigned char>(y);
                s[2] = static_cast<unsigned char>(v);
                s[3] = static_cast<unsigned char>(y + 1);
                reference_pixel(y, u, v, w);
                reference_pixel(y + 1, u, v, w + 3);
            }
        }
        cam.uyvy2rgb(width, height, src.data(), dst.data());
        // Comparing to a bool keeps the 196608-byte buffers out of the failure message, and the
        // assertion stops at the first U that differs.
        ASSERT_TRUE(dst == want) << "U = " << u;
    }
}

TEST(YuvConvert, AnyWidthMatchesThePlainArithmeticInBothOrders)
{
    // Widths whose pair count is and is not a multiple of four, odd and even,
    // over several rows: the rows follow each other without gaps.
    FileCamera cam("none");
    // The fixed seed makes the bytes the same in every run; it carries on from width to width, so
    // each width gets other data.
    unsigned int seed = 7;
    for (int width = 1; width <= 21; ++width) {
        const int height = 3, pairs = width / 2;
        // The spare 4 bytes here, and the spare 6 in the output, keep the buffers non-empty at
        // width 1, where there are no pairs, and show a conversion that writes one pair too many.
        std::vector<unsigned char> src(static_cast<size_t>(pairs) * height * 4 + 4);
        for (unsigned char& b : src) {
            seed = seed * 1103515245u + 12345u;
            // The high bits are taken because the low bits of such a generator repeat after short
            // periods.
            b = static_cast<unsigned char>(seed >> 23);
        }
        std::vector<unsigned char> want(static_cast<size_t>(pairs) * height * 6 + 6, kUntouched);
        // Pairs are numbered through the whole picture. At width 5 there are 2 pairs per row, so
        // row 1 starts at pair 2: source byte 8 and output byte 12.
        for (int p = 0; p < pairs * height; ++p) {
            const unsigned char* s = &src[p * 4];  // read as UYVY
            reference_pixel(s[1], s[0], s[2], &want[p * 6]);
            reference_pixel(s[3], s[0], s[2], &want[p * 6 + 3]);
        }
        std::vector<unsigned char> yuyv(src);
        for (size_t i = 0; i + 1 < yuyv.size(); i += 2)
            std::swap(yuyv[i], yuyv[i + 1]);

        std::vector<unsigned char> out(want.size(), kUntouched);
        cam.uyvy2rgb(width, height, src.data(), out.data());
        EXPECT_EQ(out, want) << "UYVY width " << width;
        // Refilling the buffer keeps the result of the UYVY call from passing for that of the YUYV
        // call.
        out.assign(want.size(), kUntouched);
        cam.yuyv2rgb(width, height, yuyv.data(), out.data());
        EXPECT_EQ(out, want) << "YUYV width " << width;
    }
}

TEST(YuvConvert, OddWidthDropsTheLastPixelOfEachRow)
{
    FileCamera cam("none");
    // Width 3, two rows: one pair per row, read and written with no gap.
    std::vector<unsigned char> uyvy = {128, 10, 128, 20, 128, 30, 128, 40, 99, 99, 99, 99};
    std::vector<unsigned char> yuyv = {10, 128, 20, 128, 30, 128, 40, 128, 99, 99, 99, 99};
    for (int order = 0; order < 2; ++order) {
        // There is room for all six pixels, but 2 rows of one pair fill only 12 of the 18 bytes.
        std::vector<unsigned char> out(3 * 2 * 3, kUntouched);
        if (order == 0)
            cam.uyvy2rgb(3, 2, uyvy.data(), out.data());
        else
            cam.yuyv2rgb(3, 2, yuyv.data(), out.data());
        // With U and V at 128 each pixel is grey at its own luma, so the lumas show which source
        // bytes were used and in which order.
        const int lumas[] = {10, 20, 30, 40};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(pixel(out, i), (Rgb{lumas[i], lumas[i], lumas[i]})) << "order " << order << " pixel " << i;
        for (size_t i = 12; i < out.size(); ++i)
            EXPECT_EQ(out[i], kUntouched) << "order " << order << " byte " << i;
    }

    // A single column has no pair at all.
    std::vector<unsigned char> out(6, kUntouched);
    cam.uyvy2rgb(1, 2, uyvy.data(), out.data());
    EXPECT_EQ(out, std::vector<unsigned char>(6, kUntouched));
}

TEST(YuvConvert, GreyKeepsTheLumaOfTheWholePictureAsOneRun)
{
    FileCamera cam("none");
    // 3 × 3 pixels: (9) / 2 = 4 pairs, so 8 bytes; the ninth stays untouched.
    std::vector<unsigned char> src(16);
    // Each source byte equals its offset, so the expected values read as positions: luma sits at
    // odd offsets in UYVY and at even ones in YUYV.
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<unsigned char>(i);
    std::vector<unsigned char> out(9, kUntouched);
    // The pairs are counted over the whole picture here. Counted per row, as in the RGB
    // conversions, 3 × 3 would give only 3 pairs and 6 bytes.
    cam.uyvy2gray(3, 3, src.data(), out.data());
    EXPECT_EQ(out, (std::vector<unsigned char>{1, 3, 5, 7, 9, 11, 13, 15, kUntouched}));
    out.assign(9, kUntouched);
    cam.yuyv2gray(3, 3, src.data(), out.data());
    EXPECT_EQ(out, (std::vector<unsigned char>{0, 2, 4, 6, 8, 10, 12, 14, kUntouched}));
}

TEST(YuvConvert, BgrToRgbSwapsTheOuterBytesInPlace)
{
    FileCamera cam("none");
    std::vector<unsigned char> data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // A 2 × 2 picture takes 12 bytes; the last three lie behind it and must keep their order.
    cam.bgr_to_rgb(data.data(), 2, 2);
    EXPECT_EQ(data, (std::vector<unsigned char>{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10, 13, 14, 15}));
}

TEST(CameraEngineBase, ConstructionAndDoNothingHooks)
{
    const char* path = "/some/zivo_conf.xml";
    FileCamera cam(path);
    // This compares addresses, not text, so the string given to the camera must live as long as
    // the camera uses it.
    EXPECT_EQ(cam.configFile, path);  // kept, not copied
    EXPECT_EQ(cam.cameraId, -1);
    EXPECT_EQ(cam.frameBuffer, nullptr);
    EXPECT_FALSE(cam.running);
    EXPECT_STREQ(cam.cameraName, "FileCamera");

    CameraEngine& base = cam;
    base.showSettingsDialog();
    base.control(42);
    base.applyCameraSetting(1, 2);
    base.applyCameraSettings();
    EXPECT_FALSE(cam.running);
    EXPECT_EQ(cam.frameBuffer, nullptr);
}

TEST(CameraEngineBase, InstalledSettingsFileOrNone)
{
    const char* installed = "/Applications/zivo/share/zivo_conf.xml";
    const char* found = config_filename();
    // The expected answer depends on the machine, so the test looks for the file itself and checks
    // the branch that applies.
    if (access(installed, F_OK) == 0)
        EXPECT_STREQ(found, installed);
    else
        EXPECT_STREQ(found, "none");
}
