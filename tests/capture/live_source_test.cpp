// The digitizer camera on live input devices and video files: pictures at the
// source's own size, upright, cropped inside it; a device that ends stops the
// camera; a source that cannot be opened is a missing device.
#include "capture/camera_tool.h"
#include "capture/file_camera.h"
#include "capture/mac_vdig_camera.h"
#include "quicktime_standin/standin_control.h"

#include <gtest/gtest.h>

#include "tests/support/captured_output.h"
#include "tests/support/recording_hooks.h"
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Names the digitizer's source for one test, then gives the pattern back.
class ScopedSource {
public:
    explicit ScopedSource(const std::string& value) { setenv("ZIVO_VDIG_SOURCE", value.c_str(), 1); }
    ~ScopedSource() { setenv("ZIVO_VDIG_SOURCE", "pattern", 1); }
    ScopedSource(const ScopedSource&) = delete;
    ScopedSource& operator=(const ScopedSource&) = delete;
};

struct Rgb {
    int r, g, b;
};

Rgb pixel(const unsigned char* picture, int width, int x, int y)
{
    const unsigned char* p = picture + (size_t(y) * width + x) * 3;
    return {p[0], p[1], p[2]};
}

// Colour names for the checks: each channel clearly on or off.
std::string colourName(Rgb c)
{
    auto level = [](int v) { return v > 200 ? '1' : v < 55 ? '0' : '?'; };
    const std::string bits = {level(c.r), level(c.g), level(c.b)};
    if (bits == "100")
        return "red";
    if (bits == "010")
        return "green";
    if (bits == "001")
        return "blue";
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

struct Probe {
    int x, y;
    const char* colour;
};

// The colour of the picture at each probe.
void expectColours(const unsigned char* picture, int width, const std::vector<Probe>& probes)
{
    for (const Probe& p : probes)
        EXPECT_EQ(colourName(pixel(picture, width, p.x, p.y)), p.colour) << p.x << "," << p.y;
}

class LiveSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtstandin::reset();
        hooks::reset();
        settings = dir.file("zivo_conf.xml");
        writeSettings("");
    }

    void TearDown() override
    {
        for (auto& camera : cameras) {
            stderrOf([&] {
                camera->stopCamera();
                camera->closeCamera();
            });
        }
        cameras.clear();
        qtstandin::reset();
        const qtstandin::Observations o = qtstandin::observe();
        EXPECT_EQ(o.openInstances, 0);
        EXPECT_EQ(o.moviesEntered, 0);
        EXPECT_EQ(o.openWorlds, 0);
    }

    void writeSettings(const std::string& elements)
    {
        std::ofstream(settings) << "<?xml version=\"1.0\" ?>\n<zivo><camera id=\"0\">" << elements
                                << "</camera></zivo>\n";
    }

    MacVdigCamera* newCamera()
    {
        cameras.push_back(std::make_unique<MacVdigCamera>(settings.c_str()));
        return cameras.back().get();
    }

    // Found, configured and grabbing, with the real pause between polls.
    MacVdigCamera* grabbingCamera()
    {
        MacVdigCamera* camera = newCamera();
        EXPECT_TRUE(camera->findCamera());
        EXPECT_TRUE(camera->initCamera());
        EXPECT_TRUE(camera->startCamera());
        return camera;
    }

    // The next picture, or none once the camera gave up.
    static unsigned char* nextPicture(MacVdigCamera* camera)
    {
        while (camera->stillRunning())
            if (unsigned char* p = camera->getFrame())
                return p;
        return nullptr;
    }

    testsupport::TempDir dir;
    std::string settings;
    std::vector<std::unique_ptr<MacVdigCamera>> cameras;
};

TEST_F(LiveSourceTest, DevicePicturesAreUprightAndNotMirrored)
{
    // A red quarter at the top left of a blue picture.
    ScopedSource source("lavfi:color=c=blue:s=320x240:r=30,"
                        "drawbox=x=0:y=0:w=160:h=120:color=red:t=fill");
    MacVdigCamera* camera = grabbingCamera();
    EXPECT_EQ(camera->frameWidth, 320);
    EXPECT_EQ(camera->frameHeight, 240);
    EXPECT_EQ(camera->frameRate, 30.0f) << "the source's own rate";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const unsigned char* picture = nextPicture(camera);
        ASSERT_NE(picture, nullptr);
        expectColours(picture, 320, {{10, 10, "red"}, {150, 110, "red"}, {170, 10, "blue"},
                                     {10, 130, "blue"}, {319, 239, "blue"}});
    }
}

TEST_F(LiveSourceTest, PictureSizeIsTheSourcesOwn)
{
    struct Case {
        const char* source;
        int width, height;
    };
    // Odd sizes need a format without subsampling; the last column of an
    // odd width is left out, UYVY holding pixel pairs.
    for (const Case& c : {Case{"lavfi:color=c=lime:s=1280x720:r=30", 1280, 720},
                          Case{"lavfi:color=c=lime:s=321x241:r=30,format=rgb24", 320, 241},
                          Case{"lavfi:color=c=lime:s=2x1:r=30,format=rgb24", 2, 1}}) {
        SCOPED_TRACE(c.source);
        ScopedSource source(c.source);
        MacVdigCamera* camera = grabbingCamera();
        EXPECT_EQ(camera->frameWidth, c.width);
        EXPECT_EQ(camera->frameHeight, c.height);
        const unsigned char* picture = nextPicture(camera);
        ASSERT_NE(picture, nullptr);
        expectColours(picture, c.width, {{c.width - 1, c.height - 1, "green"}});
        EXPECT_TRUE(camera->stopCamera());
    }
}

TEST_F(LiveSourceTest, CropAppliesInsideTheSource)
{
    ScopedSource source("lavfi:color=c=blue:s=320x240:r=30,"
                        "drawbox=x=0:y=0:w=160:h=120:color=red:t=fill");
    writeSettings("<image width=\"100\" height=\"80\"/><format7 xoff=\"100\" yoff=\"80\"/>");
    MacVdigCamera* camera = grabbingCamera();
    EXPECT_EQ(camera->frameWidth, 100);
    EXPECT_EQ(camera->frameHeight, 80);
    const unsigned char* picture = nextPicture(camera);
    ASSERT_NE(picture, nullptr);
    // Source (100, 80) to (199, 159): the red quarter ends at (159, 119).
    expectColours(picture, 100, {{0, 0, "red"}, {58, 38, "red"}, {62, 0, "blue"},
                                 {0, 42, "blue"}, {99, 79, "blue"}});
}

TEST_F(LiveSourceTest, DeviceThatEndsStopsTheCameraAndIsNotLooped)
{
    const std::string name = "lavfi:color=c=red:s=64x48:r=30:d=1";
    ScopedSource source(name);
    MacVdigCamera* camera = grabbingCamera();
    int pictures = 0;
    const std::string err = stderrOf([&] {
        while (nextPicture(camera))
            ++pictures;
    });
    EXPECT_FALSE(camera->stillRunning());
    // Thirty pictures at the source's pace: most of them reach the camera,
    // none twice.
    EXPECT_GE(pictures, 10);
    EXPECT_LE(pictures, 30);
    EXPECT_NE(err.find("video digitizer stand-in: " + name + " ended\n"), std::string::npos) << err;
    EXPECT_TRUE(camera->stopCamera()) << "a camera that gave up still stops cleanly";
}

TEST_F(LiveSourceTest, UnopenableSourceIsAMissingDeviceReportedOnce)
{
    struct Case {
        std::string source;
        std::string reason;  // a part of the library's text
    };
    const std::vector<Case> cases = {
        {"lavfi:nosuchfilter", "nosuchfilter"},
        {"v4l2:" + dir.file("video0"), "No such file or directory"},
        {dir.file("missing.avi"), "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        ScopedSource source(c.source);
        bool found = true;
        std::string err = stderrOf([&] { found = newCamera()->findCamera(); });
        EXPECT_FALSE(found);
        const std::string report = "video digitizer stand-in: cannot open " + c.source + "\n  (";
        const size_t at = err.find(report);
        ASSERT_NE(at, std::string::npos) << err;
        EXPECT_NE(err.find(c.reason, at), std::string::npos) << err;
        EXPECT_NE(err.find("no camera found - vdgInit err=-9400\n"), std::string::npos) << err;

        // Camera selection goes on to the file camera, without a second report.
        hooks::reset();
        std::unique_ptr<CameraEngine> camera;
        err = stderrOf([&] { camera.reset(CameraTool::setCamera(settings.c_str(), 0)); });
        EXPECT_EQ(err.find("cannot open"), std::string::npos) << err;
        EXPECT_NE(dynamic_cast<FileCamera*>(camera.get()), nullptr);
        EXPECT_EQ(hooks::record().messages,
                  std::vector<std::string>{"MacVid Camera Not Found, using default"});
        camera->closeCamera();
    }
}

TEST_F(LiveSourceTest, VideoFileLoopsAtItsOwnSize)
{
    if (std::system("command -v ffmpeg > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "ffmpeg is not installed";
    const std::string clip = dir.file("red.avi");
    const std::string make = "ffmpeg -v error -y -f lavfi -i color=c=red:s=64x48:r=5 -frames:v 3 "
                             "-c:v mpeg4 -q:v 2 " + clip;
    ASSERT_EQ(std::system(make.c_str()), 0);

    ScopedSource source(clip);
    qtstandin::setUnpaced(true);
    MacVdigCamera* camera = grabbingCamera();
    EXPECT_EQ(camera->frameWidth, 64);
    EXPECT_EQ(camera->frameHeight, 48);
    // More pictures than the file has: it plays in a loop.
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const unsigned char* picture = nextPicture(camera);
        ASSERT_NE(picture, nullptr);
        expectColours(picture, 64, {{32, 24, "red"}});
    }
}

// A chdir for one test: the names below are relative, as a user types them.
class ScopedWorkingDir {
public:
    explicit ScopedWorkingDir(const std::string& dir) : old_(getcwd(nullptr, 0))
    {
        EXPECT_EQ(chdir(dir.c_str()), 0);
    }
    ~ScopedWorkingDir()
    {
        EXPECT_EQ(chdir(old_), 0);
        std::free(old_);
    }
    ScopedWorkingDir(const ScopedWorkingDir&) = delete;
    ScopedWorkingDir& operator=(const ScopedWorkingDir&) = delete;

private:
    char* old_;
};

TEST_F(LiveSourceTest, FileNamedLikeAProtocolIsOpenedAsTheFile)
{
    if (std::system("command -v ffmpeg > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "ffmpeg is not installed";
    const std::string make = "ffmpeg -v error -y -f lavfi -i color=c=red:s=64x48:r=5 -frames:v 3 "
                             "-c:v mpeg4 -q:v 2 -f avi " + dir.file("clip");
    ASSERT_EQ(std::system(make.c_str()), 0);
    ScopedWorkingDir here(dir.path());
    // Standard input is nothing to read: "pipe:0" taken as a protocol fails
    // at once instead of waiting.
    const int saved_stdin = dup(0);
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    close(null);
    for (const char* name : {"pipe:0", "my:clip.avi", "concat:clip|clip", "http:clip.avi"}) {
        SCOPED_TRACE(name);
        std::filesystem::copy_file("clip", name);
        ScopedSource source(name);
        qtstandin::setUnpaced(true);
        MacVdigCamera* camera = grabbingCamera();
        EXPECT_EQ(camera->frameWidth, 64);
        EXPECT_EQ(camera->frameHeight, 48);
        const unsigned char* picture = nextPicture(camera);
        ASSERT_NE(picture, nullptr);
        expectColours(picture, 64, {{32, 24, "red"}});
        camera->closeCamera();
    }
    dup2(saved_stdin, 0);
    close(saved_stdin);
}

}  // namespace
