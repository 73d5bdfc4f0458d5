// The digitizer stand-in's conversion of device pictures to full-range
// UYVY: the fast repack of YUV pictures of the digitizer's size with the
// range widened after, against the scaler's own full conversion.
#include "quicktime_standin/uyvy_converter.h"
#include "quicktime_standin/uyvy_range.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace qtstandin;

namespace {

TEST(UyvyRange, VectorPathGivesTheFormulasBytes)
{
    // Every (chroma, luma) pair, at every offset of a 16-byte block and in
    // the scalar tail.
    std::vector<unsigned char> p;
    for (int c = 0; c < 256; ++c)
        for (int y = 0; y < 256; ++y)
            p.insert(p.end(), {static_cast<unsigned char>(c), static_cast<unsigned char>(y)});
    p.insert(p.end(), {16, 235, 240, 16, 128});  // a tail, odd last byte left alone
    std::vector<unsigned char> widened = p;
    widenUyvyRange(widened.data(), widened.size());
    for (size_t i = 0; i + 1 < p.size(); i += 2) {
        ASSERT_EQ(widened[i], widenChroma(p[i])) << i;
        ASSERT_EQ(widened[i + 1], widenLuma(p[i + 1])) << i;
    }
    EXPECT_EQ(widened.back(), 128);

    const struct {
        int in, luma, chroma;
    } points[] = {{0, 0, 0}, {16, 0, 1}, {128, 130, 128}, {235, 255, 250}, {240, 255, 255},
                  {255, 255, 255}};
    for (const auto& pt : points) {
        EXPECT_EQ(widenLuma(pt.in), pt.luma) << pt.in;
        EXPECT_EQ(widenChroma(pt.in), pt.chroma) << pt.in;
    }
}

struct Picture {
    ffmpeg::Frame frame{av_frame_alloc()};
    Picture(AVPixelFormat format, int w, int h, AVColorRange range)
    {
        frame->format = format;
        frame->width = w;
        frame->height = h;
        frame->color_range = range;
        EXPECT_GE(av_frame_get_buffer(frame.get(), 0), 0);
    }
};

// A limited-range YUV 4:2:0 picture with smooth gradients (no edges, where
// chroma siting would matter).
Picture gradient(AVPixelFormat format, int w, int h, AVColorRange range)
{
    Picture p(format, w, h, range);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.frame->data[0][y * p.frame->linesize[0] + x] = static_cast<uint8_t>(16 + (x + y) % 219);
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w / 2; ++x) {
            p.frame->data[1][y * p.frame->linesize[1] + x] = static_cast<uint8_t>(100 + x % 40);
            p.frame->data[2][y * p.frame->linesize[2] + x] = static_cast<uint8_t>(150 - y % 40);
        }
    return p;
}

TEST(UyvyConverter, RepackedYuvMatchesTheScalersFullConversion)
{
    const int w = 64, h = 48;
    for (AVColorRange range : {AVCOL_RANGE_MPEG, AVCOL_RANGE_JPEG}) {
        SCOPED_TRACE(range);
        Picture p = gradient(AV_PIX_FMT_YUV420P, w, h, range);
        std::vector<unsigned char> fast(size_t(w) * h * 2), full(size_t(w) * h * 2);
        UyvyConverter converter;
        ASSERT_TRUE(converter.convert(p.frame.get(), w, h, fast.data()));

        // The scaler's own range conversion at the same size.
        ffmpeg::Scaler sws(sws_getContext(w, h, AV_PIX_FMT_YUV420P, w, h, AV_PIX_FMT_UYVY422,
                                          SWS_BILINEAR, nullptr, nullptr, nullptr));
        sws_setColorspaceDetails(sws.get(), sws_getCoefficients(SWS_CS_ITU601),
                                 range == AVCOL_RANGE_JPEG, sws_getCoefficients(SWS_CS_ITU601), 1,
                                 0, 1 << 16, 1 << 16);
        uint8_t* dst[4] = {full.data(), nullptr, nullptr, nullptr};
        int stride[4] = {w * 2, 0, 0, 0};
        ASSERT_EQ(sws_scale(sws.get(), p.frame->data, p.frame->linesize, 0, h, dst, stride), h);

        int worst = 0;
        for (size_t i = 0; i < fast.size(); ++i)
            worst = std::max(worst, std::abs(int(fast[i]) - int(full[i])));
        EXPECT_LE(worst, 2);
    }
}

TEST(UyvyConverter, FullRangeFormatsKeepTheirSamples)
{
    // Widths that are no multiple of 16 take the scaler's path; both give
    // the samples unchanged, and nothing is written past the picture.
    for (int w : {16, 18}) {
        SCOPED_TRACE(w);
        Picture p(AV_PIX_FMT_YUVJ420P, w, 2, AVCOL_RANGE_JPEG);
        for (int i = 0; i < w; ++i)
            p.frame->data[0][i] = p.frame->data[0][p.frame->linesize[0] + i] = 250;
        for (int i = 0; i < w / 2; ++i) {
            p.frame->data[1][i] = 20;
            p.frame->data[2][i] = 230;
        }
        std::vector<unsigned char> out(size_t(w) * 2 * 2 + 64, 0xab);
        ASSERT_TRUE(UyvyConverter().convert(p.frame.get(), w, 2, out.data()));
        for (size_t i = 0; i < size_t(w) * 2 * 2; i += 4)
            EXPECT_EQ(std::vector<unsigned char>(out.begin() + i, out.begin() + i + 4),
                      (std::vector<unsigned char>{20, 250, 230, 250}))
                << i;
        EXPECT_EQ(std::vector<unsigned char>(out.begin() + w * 4, out.end()),
                  std::vector<unsigned char>(64, 0xab));
    }
}

}  // namespace

namespace {

// The camera engine's fixed BT.601 full-range arithmetic on one UYVY pair.
void engine_rgb(const unsigned char* uyvy, int rgb[3])
{
    const float u = float(uyvy[0] - 128), y = float(uyvy[1]), v = float(uyvy[2] - 128);
    const auto clamp = [](float f) { return std::max(0, std::min(255, int(f))); };
    rgb[0] = clamp(y + 1.370705f * v);
    rgb[1] = clamp((y + -0.698001f * v) + -0.337633f * u);
    rgb[2] = clamp(y + 1.732446f * u);
}

TEST(UyvyConverter, EveryMatrixComesOutInTheCamerasColours)
{
    // A flat colour written as each matrix and range would, at a repackable
    // size and at one that is scaled: the live view shows the colour itself.
    const int rgb[3] = {32, 191, 62};
    const struct {
        AVColorSpace space;
        int sws;
        AVColorRange range;
    } cases[] = {{AVCOL_SPC_BT709, SWS_CS_ITU709, AVCOL_RANGE_MPEG},
                 {AVCOL_SPC_BT709, SWS_CS_ITU709, AVCOL_RANGE_JPEG},
                 {AVCOL_SPC_SMPTE170M, SWS_CS_ITU601, AVCOL_RANGE_MPEG},
                 {AVCOL_SPC_UNSPECIFIED, SWS_CS_ITU601, AVCOL_RANGE_MPEG},
                 {AVCOL_SPC_BT2020_NCL, SWS_CS_BT2020, AVCOL_RANGE_MPEG}};
    for (const auto& c : cases)
        for (int w : {64, 66}) {
            SCOPED_TRACE(std::to_string(c.space) + " range " + std::to_string(c.range) + " width " +
                         std::to_string(w));
            const int h = 8;
            std::vector<uint8_t> source(size_t(w) * h * 3);
            for (size_t i = 0; i < source.size(); i += 3)
                for (int k = 0; k < 3; ++k)
                    source[i + k] = uint8_t(rgb[k]);
            Picture p(AV_PIX_FMT_YUV420P, w, h, c.range);
            p.frame->colorspace = c.space;
            ffmpeg::Scaler to_yuv(sws_getContext(w, h, AV_PIX_FMT_RGB24, w, h, AV_PIX_FMT_YUV420P,
                                                 SWS_POINT, nullptr, nullptr, nullptr));
            sws_setColorspaceDetails(to_yuv.get(), sws_getCoefficients(c.sws), 1,
                                     sws_getCoefficients(c.sws), c.range == AVCOL_RANGE_JPEG, 0,
                                     1 << 16, 1 << 16);
            const uint8_t* src[4] = {source.data(), nullptr, nullptr, nullptr};
            const int stride[4] = {w * 3, 0, 0, 0};
            ASSERT_EQ(sws_scale(to_yuv.get(), src, stride, 0, h, p.frame->data, p.frame->linesize), h);

            std::vector<unsigned char> uyvy(size_t(w) * h * 2);
            ASSERT_TRUE(UyvyConverter().convert(p.frame.get(), w, h, uyvy.data()));
            int got[3];
            engine_rgb(&uyvy[((size_t(h / 2) * w + w / 2) & ~size_t(1)) * 2], got);  // a whole pair
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(got[k], rgb[k], 4) << "component " << k;  // two roundings
        }
}

}  // namespace
