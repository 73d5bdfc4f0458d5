// Where the simulated digitizer's pictures come from: a moving test pattern,
// or the pictures of a video file played in a loop.
#ifndef ZIVO_QUICKTIME_STANDIN_PICTURE_SOURCE_H
#define ZIVO_QUICKTIME_STANDIN_PICTURE_SOURCE_H

#include <memory>

namespace qtstandin {

// Size of every source picture: the digitizer's largest source rectangle.
constexpr int kSourceWidth = 640;
constexpr int kSourceHeight = 480;
constexpr long kSourceBytes = long(kSourceWidth) * kSourceHeight * 2;

struct Yuv {
    unsigned char y, u, v;
};

// Full-range conversion, the inverse of what the cameras apply.
Yuv rgbToYuv(int r, int g, int b);

class PictureSource {
public:
    virtual ~PictureSource() = default;
    // Fills kSourceBytes of full-range UYVY for picture number n.
    virtual void render(long n, unsigned char* uyvy) = 0;
};

// Colour bars over a grey band with a marker that moves with n and the
// picture number written out, so a viewer can tell the picture is live.
class TestPattern : public PictureSource {
public:
    void render(long n, unsigned char* uyvy) override;
};

// The file named by ZIVO_VDIG_SOURCE when it can be decoded, otherwise the
// test pattern.
std::unique_ptr<PictureSource> makePictureSource();

}  // namespace qtstandin

#endif
