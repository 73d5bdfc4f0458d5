// What a ZIVO_VDIG_SOURCE value names, and which source it gives.
#include "quicktime_standin/picture_source.h"
#include "quicktime_standin/source_request.h"

#include <gtest/gtest.h>

#include "tests/support/captured_output.h"
#include "tests/support/temp_dir.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

using qtstandin::SourceRequest;
using Kind = qtstandin::SourceRequest::Kind;

TEST(SourceRequestTest, ValuesNameThePatternADeviceOrAFile)
{
    // Expected parts of the request: format is filled only for devices, and url holds what is to
    // be opened.
    struct Case {
        const char* value;
        Kind kind;
        const char* format;
        const char* url;
    };
    // The text before the first colon decides, and only if it names a video device format.
    // Splitting at the first colon keeps later ones, so "x11grab::0.0" gives ":0.0". A stills
    // camera keeps the whole value with its prefix as url. Matching is case-sensitive, which makes
    // "Pattern" a file name.
    const std::vector<Case> cases = {
        {nullptr, Kind::FirstWebcam, "", ""},
        {"", Kind::FirstWebcam, "", ""},
        {"pattern", Kind::Pattern, "", ""},
        {"v4l2:/dev/video0", Kind::Device, "v4l2", "/dev/video0"},
        {"video4linux2:/dev/video1", Kind::Device, "video4linux2", "/dev/video1"},
        {"x11grab::0.0", Kind::Device, "x11grab", ":0.0"},
        {"lavfi:testsrc2=size=1280x720:rate=30", Kind::Device, "lavfi",
         "testsrc2=size=1280x720:rate=30"},
        {"lavfi:", Kind::Device, "lavfi", ""},
        {"gphoto2:", Kind::StillsCamera, "", "gphoto2:"},
        {"gphoto2:Canon EOS 600D@usb:001,005", Kind::StillsCamera, "",
         "gphoto2:Canon EOS 600D@usb:001,005"},
        // Everything else is a file, colons and all.
        {"/tmp/take.avi", Kind::File, "", "/tmp/take.avi"},
        {"clips/a:b.avi", Kind::File, "", "clips/a:b.avi"},
        {"mp4:clip", Kind::File, "", "mp4:clip"},        // a file format, not a device
        {"alsa:default", Kind::File, "", "alsa:default"},  // a sound device
        {"nosuchdevice:x", Kind::File, "", "nosuchdevice:x"},
        {"Pattern", Kind::File, "", "Pattern"},
        {":0.0", Kind::File, "", ":0.0"},
    };
    for (const Case& c : cases) {
        // The first case has a null value, which must not reach the trace text.
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        const SourceRequest request = qtstandin::parseSource(c.value);
        EXPECT_EQ(request.kind, c.kind);
        EXPECT_EQ(request.format, c.format);
        EXPECT_EQ(request.url, c.url);
    }
}

TEST(SourceRequestTest, WebcamCandidatesAreTheVideoNodesInNumberOrder)
{
    testsupport::TempDir dir;
    // Only "video" followed by digits alone counts. The rejected names have no number, a trailing
    // letter, another prefix, or a number too large for a 32-bit int.
    for (const char* name : {"video10", "video2", "video0", "videox", "video", "vbi0", "video1a",
                             "myvideo3", "video99999999999"})
        std::ofstream(dir.file(name)) << "";
    // Ordered by number, so video2 comes before video10, where sorting by text would swap them.
    EXPECT_EQ(qtstandin::videoDeviceCandidates(dir.path()),
              (std::vector<std::string>{dir.file("video0"), dir.file("video2"),
                                        dir.file("video10")}));
    // A directory that does not exist gives an empty list and no exception.
    EXPECT_TRUE(qtstandin::videoDeviceCandidates(dir.file("missing")).empty());
}

TEST(SourceRequestTest, NoWebcamMeansThePatternWithoutAWord)
{
    testsupport::TempDir dir;
    std::unique_ptr<qtstandin::PictureSource> source;
    // The directory argument takes the place of the system's device directory, so webcams on the
    // machine cannot affect the result.
    EXPECT_EQ(stderrOf([&] { source = qtstandin::makePictureSource(nullptr, dir.path()); }), "");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->width(), 640);
    EXPECT_EQ(source->height(), 480);
    EXPECT_FALSE(source->live());

    // Nodes that do not open as capture devices are passed over quietly.
    std::ofstream(dir.file("video0")) << "not a device";
    std::ofstream(dir.file("video1")) << "";
    // Both names count as candidates and are tried. When neither opens, the choice falls back to
    // the pattern, recognised by its width of 640.
    EXPECT_EQ(stderrOf([&] { source = qtstandin::makePictureSource("", dir.path()); }), "");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->width(), 640);
}

TEST(SourceRequestTest, DeviceSourceHasItsOwnSizeAndRate)
{
    testsupport::TempDir dir;
    // lavfi generates its pictures in software, so no hardware is needed. The size 96x64 and rate
    // 25 differ from the pattern's 640x480, so a silent fallback would fail the checks below.
    auto source = qtstandin::makePictureSource("lavfi:color=c=white:s=96x64:r=25", dir.path());
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->live());
    EXPECT_EQ(source->width(), 96);
    EXPECT_EQ(source->height(), 64);
    EXPECT_DOUBLE_EQ(source->rate(), 25.0);
}

}  // namespace
