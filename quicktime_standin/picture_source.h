// Where the simulated digitizer's pictures come from: a moving test pattern,
// the pictures of a video file played in a loop, a live input device of the
// video library (a webcam, a FireWire camera, the screen, a filter graph), or
// a stills camera's live view.
#ifndef ZIVO_QUICKTIME_STANDIN_PICTURE_SOURCE_H
#define ZIVO_QUICKTIME_STANDIN_PICTURE_SOURCE_H

#include <memory>
#include <string>

namespace qtstandin {

// Size of the test pattern.
constexpr int kSourceWidth = 640;
constexpr int kSourceHeight = 480;
constexpr long kSourceBytes = long(kSourceWidth) * kSourceHeight * 2;

// Largest picture side a source may have: the digitizer's rectangles are
// 16-bit.
constexpr int kMaxSourceSide = 32766;

struct Yuv {
    unsigned char y, u, v;
};

// Full-range conversion, the inverse of what the cameras apply.
Yuv rgbToYuv(int r, int g, int b);

class PictureSource {
public:
    virtual ~PictureSource() = default;

    // The source's own picture size, the digitizer's largest source
    // rectangle; the width is even (UYVY holds pixel pairs).
    virtual int width() const { return kSourceWidth; }
    virtual int height() const { return kSourceHeight; }

    // True when the source delivers at its own pace; otherwise the digitizer
    // paces it at the channel's frame rate.
    virtual bool live() const { return false; }
    // Pictures per second of a live source, 0 when it does not say.
    virtual double rate() const { return 0; }
    // True once a live source has ended or failed for good: no picture will
    // come any more, and the digitizer says so at its next poll.
    virtual bool ended() const { return false; }

    // Fills width() × height() × 2 bytes of full-range UYVY for picture
    // number n. False when there is no picture: a live source has none newer
    // than the last one, or the source has ended or failed.
    virtual bool render(long n, unsigned char* uyvy) = 0;

    // The source value that opens this same camera again, when it differs
    // from the value it was opened by ("" when it does not).
    virtual std::string reopenValue() const { return ""; }
};

// Colour bars over a grey band with a marker that moves with n and the
// picture number written out, so a viewer can tell the picture is live.
class TestPattern : public PictureSource {
public:
    bool render(long n, unsigned char* uyvy) override;
};

// The sources behind a ZIVO_VDIG_SOURCE value. On failure they give none and
// `why` holds the library's text.
std::unique_ptr<PictureSource> openFileSource(const std::string& path, std::string& why);
std::unique_ptr<PictureSource> openLiveSource(const std::string& name, const std::string& format,
                                              const std::string& url, std::string& why);
// A stills camera through libgphoto2: "gphoto2:" (the first detected),
// "gphoto2:MODEL" or "gphoto2:MODEL@PORT".
std::unique_ptr<PictureSource> openStillsSource(const std::string& value, std::string& why);

// The source a ZIVO_VDIG_SOURCE value names (see source_request.h), webcams
// being looked for in deviceDir. A named source that cannot be opened gives
// none, after a message on standard error the first time that name fails.
std::unique_ptr<PictureSource> makePictureSource(const char* value, const std::string& deviceDir);
// The source ZIVO_VDIG_SOURCE names (or the value set below), webcams
// looked for in /dev.
std::unique_ptr<PictureSource> makePictureSource();

// A host's own choice of source for the sources made from now on, in place
// of ZIVO_VDIG_SOURCE; "" goes back to the variable. Safe from any thread.
void setSourceValue(const std::string& value);
// The last source made, as a value that makes the same camera again: what
// the first-camera search found ("gphoto2:MODEL", "v4l2:/dev/video0",
// "pattern"), a stills camera by its model alone (its port changes when it
// is plugged back); "" before any.
std::string lastOpenedSource();

// Failed names are reported again (for tests).
void forgetSourceReports();

}  // namespace qtstandin

#endif
