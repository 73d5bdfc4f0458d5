// The digitizer camera on the stand-in device: finding and configuring it,
// its crop rectangle, its poll timeout, its messages, and live grabbing with
// the capture loop on another thread.
#include "capture/mac_vdig_camera.h"
#include "quicktime_standin/standin_control.h"

#include <gtest/gtest.h>

#include "tests/support/captured_output.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using qtstandin::Step;

std::atomic<int> pauses{0};
// Stands in for the real wait between polls. The requested time is ignored, so thousands of empty
// polls run without sleeping, and SetUp sets the count back to zero for each test.
void countPause(unsigned int)
{
    pauses += 1;
}

struct Rgb {
    int r, g, b;
};

Rgb pixel(const unsigned char* picture, int width, int x, int y)
{
    // Rows are packed with no padding, so the stride is width * 3 and width must be that of the
    // cropped picture, not of the source. Pixel (80, 239) of a 320-wide picture starts at byte
    // (239 * 320 + 80) * 3 = 229680.
    const unsigned char* p = picture + (size_t(y) * width + x) * 3;
    return {p[0], p[1], p[2]};
}

class MacVdigCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtstandin::reset();
        // mkdtemp writes the final name into its argument, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/zivo_vdig_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        settingsPath = (fs::path(dir) / "zivo_conf.xml").string();
        // The default settings have id 0 and no crop elements, which gives the full 640x480
        // picture and no dialog.
        writeSettings("0", "");
        pauses = 0;
    }

    void TearDown() override
    {
        // Injected failures are cleared first, so that they do not get in the way of stopping and
        // closing the cameras below.
        qtstandin::reset();
        for (auto& camera : cameras) {
            // Many tests leave a camera that is already stopped or was never started. Stopping it
            // again prints errors, which are swallowed here, and the results are ignored for the
            // same reason.
            stderrOf([&] {
                camera->stopCamera();
                camera->closeCamera();
            });
        }
        // The cameras are destroyed before the counts are read, so the checks below cover what
        // their destructors release too. This makes each test of the fixture a leak check as well.
        cameras.clear();
        fs::remove_all(dir);
        const qtstandin::Observations o = qtstandin::observe();
        EXPECT_EQ(o.openInstances, 0);
        EXPECT_EQ(o.moviesEntered, 0);
        EXPECT_EQ(o.openWorlds, 0);
        EXPECT_EQ(o.openSequences, 0);
    }

    // A settings file with the given camera id and image/format7 elements.
    void writeSettings(const std::string& id, const std::string& elements)
    {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before a camera reads it. The values go in unescaped and must not contain
        // quotes or angle brackets.
        std::ofstream(settingsPath) << "<?xml version=\"1.0\" ?>\n<zivo><camera id=\"" << id
                                    << "\">" << elements << "</camera></zivo>\n";
    }

    // The numbers are passed as text so that tests can also write "max", negative values and
    // values too large for 16 bits.
    void writeCrop(const std::string& width, const std::string& height, const std::string& xoff,
                   const std::string& yoff)
    {
        writeSettings("0", "<image width=\"" + width + "\" height=\"" + height +
                               "\" fps=\"30\"/><format7 xoff=\"" + xoff + "\" yoff=\"" + yoff +
                               "\"/>");
    }

    MacVdigCamera* newCamera()
    {
        // Each camera has its own heap object, so the returned pointer stays valid when the vector
        // grows. The fixture keeps ownership; tests must not delete what they get.
        cameras.push_back(std::make_unique<MacVdigCamera>(settingsPath.c_str()));
        cameras.back()->pollPause = countPause;
        return cameras.back().get();
    }

    // Found and configured, with frames finished as soon as they are queued.
    MacVdigCamera* readyCamera()
    {
        // A reset undoes this setting, so tests that reset the device in a loop have to get a new
        // ready camera after each reset.
        qtstandin::setUnpaced(true);
        MacVdigCamera* camera = newCamera();
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
        // compile in a function that returns a pointer. A camera that failed here is therefore
        // still handed back.
        EXPECT_TRUE(camera->findCamera());
        EXPECT_TRUE(camera->initCamera());
        return camera;
    }

    // The next picture, polling past the empty answers.
    unsigned char* nextPicture(MacVdigCamera* camera)
    {
        // The bound turns a camera that never delivers into a null result the caller can assert
        // on, instead of a hang.
        for (int i = 0; i < 100; ++i)
            if (unsigned char* p = camera->getFrame())
                return p;
        return nullptr;
    }

    std::string dir;
    std::string settingsPath;
    std::vector<std::unique_ptr<MacVdigCamera>> cameras;
};

// ---- Finding ----------------------------------------------------------------

TEST_F(MacVdigCameraTest, ConstructedCameraWaitsForItsFirstPictureLonger)
{
    MacVdigCamera* camera = newCamera();
    EXPECT_EQ(camera->cameraId, -1);
    // This is a number of empty polls. The first picture lowers it to 1000, so a slow start is
    // tolerated longer than a gap later on.
    EXPECT_EQ(camera->frameTimeout, 5000);
    EXPECT_EQ(camera->missedFrames, 0);
    EXPECT_FALSE(camera->stillRunning());
    EXPECT_EQ(camera->vdg, nullptr);
    EXPECT_FALSE(camera->initCamera()) << "not found yet";
}

TEST_F(MacVdigCameraTest, FindOpensTheDigitizerRecord)
{
    MacVdigCamera* camera = newCamera();
    EXPECT_EQ(stderrOf([&] { EXPECT_TRUE(camera->findCamera()); }), "");
    EXPECT_EQ(camera->cameraId, 0);
    EXPECT_NE(camera->vdg, nullptr);
}

TEST_F(MacVdigCameraTest, NoGrabberMeansNoCameraAndCloseReleasesTheRecord)
{
    qtstandin::setGrabberAvailable(false);
    MacVdigCamera* camera = newCamera();
    // Starts as true so that the false checked below can only come from the call. Other tests here
    // preset their results the same way.
    bool found = true;
    const std::string err = stderrOf([&] { found = camera->findCamera(); });
    EXPECT_FALSE(found);
    EXPECT_EQ(camera->cameraId, -1);
    EXPECT_NE(err.find("no camera found - vdgInit err=-3000\n"), std::string::npos) << err;
    EXPECT_NE(camera->vdg, nullptr) << "kept for closeCamera";
    EXPECT_TRUE(camera->closeCamera());
    EXPECT_EQ(camera->vdg, nullptr);
}

// A second find starts over: the first record, and what init made with it,
// is released (grabbing stopped first) instead of leaking.
TEST_F(MacVdigCameraTest, FindingAgainReleasesTheFirstRecord)
{
    MacVdigCamera* camera = newCamera();
    ASSERT_TRUE(camera->findCamera());
    // The count after one find is the yardstick, so the test does not depend on how many instances
    // a single find opens.
    const int instances = qtstandin::observe().openInstances;
    ASSERT_TRUE(camera->findCamera());
    EXPECT_EQ(qtstandin::observe().openInstances, instances);

    qtstandin::setUnpaced(true);
    ASSERT_TRUE(camera->initCamera());
    ASSERT_TRUE(camera->startCamera());
    ASSERT_NE(nextPicture(camera), nullptr);
    // The camera is still grabbing here. The empty error output shows that find stops it in the
    // right order, since a stop without a running sequence would print errors.
    EXPECT_EQ(stderrOf([&] { EXPECT_TRUE(camera->findCamera()); }), "");
    EXPECT_FALSE(camera->stillRunning());
    const qtstandin::Observations o = qtstandin::observe();
    EXPECT_EQ(o.openInstances, instances);
    // The offscreen that init made goes with the old record, so the camera needs initCamera again
    // before it can start.
    EXPECT_EQ(o.openWorlds, 0);
    EXPECT_EQ(o.openSequences, 0);
    EXPECT_EQ(camera->offscreen, nullptr);
}

// Configuring a grabbing camera replaces the offscreen the decompression
// writes into: grabbing stops first, and a start grabs into the new one.
TEST_F(MacVdigCameraTest, InitOnAGrabbingCameraStopsItFirst)
{
    MacVdigCamera* camera = readyCamera();
    ASSERT_TRUE(camera->startCamera());
    ASSERT_NE(nextPicture(camera), nullptr);

    // The settings file is read by initCamera, not only at construction, so rewriting it takes
    // effect at the next init.
    writeCrop("320", "240", "0", "0");
    EXPECT_EQ(stderrOf([&] { EXPECT_TRUE(camera->initCamera()); }), "");
    EXPECT_FALSE(camera->stillRunning());
    EXPECT_EQ(qtstandin::observe().openSequences, 0);
    // One world and not two: the 640x480 offscreen was released when the 320x240 one took its
    // place.
    EXPECT_EQ(qtstandin::observe().openWorlds, 1);
    EXPECT_EQ(camera->getFrame(), nullptr) << "nothing is decompressed while stopped";

    ASSERT_TRUE(camera->startCamera());
    const unsigned char* picture = nextPicture(camera);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(camera->frameWidth, 320);
    // getFrame hands out the camera's own buffer, not a copy. Later pictures land in the same
    // memory, so a caller that wants to keep one has to copy it, as the live test does.
    EXPECT_EQ(picture, camera->frameBuffer);
}

// ---- Configuring ------------------------------------------------------------

struct CropCase {
    const char* width;
    const char* height;
    const char* xoff;
    const char* yoff;
    Rect rect;  // top, left, bottom, right
};

// Each edge is computed from offset plus size and then clamped to the 640x480 source, so cutting
// one edge does not move the opposite one. With offset 400 and width 320 the right edge is 720,
// cut to 640, which leaves a picture 240 wide.
TEST_F(MacVdigCameraTest, CropRectangleClampsEachEdgeOnItsOwn)
{
    // A width or height that is "max", zero or negative selects the whole source and drops both
    // offsets. An offset of "max" does not: the right edge of 316 is what an offset of -4 gives
    // with width 320, and the left edge is clamped to 0. Height 200 at offset -100 keeps only the
    // rows 0 to 100.
    const std::vector<CropCase> cases = {
        {"320", "240", "100", "50", {50, 100, 290, 420}},
        {"320", "240", "400", "50", {50, 400, 290, 640}},
        {"320", "240", "max", "0", {0, 0, 240, 316}},
        {"320", "200", "0", "-100", {0, 0, 100, 320}},
        {"320", "240", "0", "400", {400, 0, 480, 320}},
        {"max", "240", "100", "50", {0, 0, 480, 640}},
        {"320", "max", "100", "50", {0, 0, 480, 640}},
        {"0", "240", "100", "50", {0, 0, 480, 640}},
        {"-5", "240", "100", "50", {0, 0, 480, 640}},
        {"70000", "100", "0", "0", {0, 0, 100, 640}},  // 70000 is 4464 in 16 bits
    };
    for (const CropCase& c : cases) {
        SCOPED_TRACE(std::string(c.width) + "x" + c.height + "+" + c.xoff + "+" + c.yoff);
        writeCrop(c.width, c.height, c.xoff, c.yoff);
        MacVdigCamera* camera = newCamera();
        ASSERT_TRUE(camera->findCamera());
        ASSERT_TRUE(camera->initCamera());
        EXPECT_EQ(camera->cropRect.top, c.rect.top);
        EXPECT_EQ(camera->cropRect.left, c.rect.left);
        EXPECT_EQ(camera->cropRect.bottom, c.rect.bottom);
        EXPECT_EQ(camera->cropRect.right, c.rect.right);
        // The picture size follows the clamped rectangle and not the requested size, so buffer
        // arithmetic has to use frameWidth and frameHeight.
        EXPECT_EQ(camera->frameWidth, c.rect.right - c.rect.left);
        EXPECT_EQ(camera->frameHeight, c.rect.bottom - c.rect.top);
        EXPECT_EQ(camera->bytesPerPixel, 3);
        EXPECT_NE(camera->frameBuffer, nullptr);
        EXPECT_TRUE(camera->closeCamera());
    }
}

TEST_F(MacVdigCameraTest, CropRectangleEmptyAfterClampingFailsInit)
{
    // In the first and third case the offset sits exactly on the far edge, so both edges end up
    // equal: 640 + 320 is cut to 640. Width 100 at offset -200 ends at -100, and both edges clamp
    // to 0. In the last case 5000 + 30000 = 35000 does not fit a signed 16-bit edge and becomes
    // -30536.
    const std::vector<CropCase> cases = {
        {"320", "240", "640", "0", {}},
        {"320", "240", "700", "0", {}},
        {"320", "240", "0", "480", {}},
        {"100", "100", "-200", "0", {}},
        {"5000", "240", "30000", "0", {}},  // the right edge wraps below the left
    };
    for (const CropCase& c : cases) {
        SCOPED_TRACE(std::string(c.width) + "x" + c.height + "+" + c.xoff + "+" + c.yoff);
        writeCrop(c.width, c.height, c.xoff, c.yoff);
        MacVdigCamera* camera = newCamera();
        ASSERT_TRUE(camera->findCamera());
        bool ok = true;
        const std::string err = stderrOf([&] { ok = camera->initCamera(); });
        EXPECT_FALSE(ok);
        // rfind with position 0 only matches at the very start, so this checks the beginning of
        // the message and leaves the rest open.
        EXPECT_EQ(err.rfind("empty crop rectangle", 0), 0u) << err;
        // The rectangle is rejected with no offscreen left behind, so only the record from find
        // remains for closeCamera.
        EXPECT_EQ(camera->offscreen, nullptr);
        EXPECT_EQ(camera->frameBuffer, nullptr);
        EXPECT_TRUE(camera->closeCamera());
    }
}

TEST_F(MacVdigCameraTest, CroppedPicturesShowThatPartOfTheSource)
{
    writeCrop("320", "240", "100", "50");
    MacVdigCamera* camera = readyCamera();
    ASSERT_TRUE(camera->startCamera());
    const unsigned char* picture = nextPicture(camera);
    ASSERT_NE(picture, nullptr);
    // Source columns 100 and 180 lie in the yellow and cyan bars.
    const Rgb yellow = pixel(picture, 320, 0, 0);
    // Picture column 80 plus the crop's left edge of 100 is source column 180. Row 239 is the last
    // one, so this also reads the far end of the cropped buffer.
    const Rgb cyan = pixel(picture, 320, 80, 239);
    // The limits 240 and 15 instead of 255 and 0 leave room for small rounding in the decompressed
    // colours.
    EXPECT_GT(yellow.r, 240);
    EXPECT_GT(yellow.g, 240);
    EXPECT_LT(yellow.b, 15);
    EXPECT_LT(cyan.r, 15);
    EXPECT_GT(cyan.g, 240);
    EXPECT_GT(cyan.b, 240);
}

TEST_F(MacVdigCameraTest, DeviceAndRateComeFromTheDigitizer)
{
    qtstandin::setDeviceName(std::string(300, 'n'));
    // The rate is 16.16 fixed point: 0x1D is 29 and 0xF853 / 65536 is about 0.97.
    qtstandin::setFrameRate(0x1DF853);  // 29.97
    MacVdigCamera* camera = newCamera();
    ASSERT_TRUE(camera->findCamera());
    ASSERT_TRUE(camera->initCamera());
    EXPECT_EQ(std::strlen(camera->cameraName), 255u);
    // The fraction is dropped, not rounded, so 29.97 is reported as 29.
    EXPECT_EQ(camera->frameRate, 29.0f);
    EXPECT_EQ(camera->frameWidth, 640);
    EXPECT_EQ(camera->frameHeight, 480);
    EXPECT_EQ(qtstandin::observe().dialogsShown, 0) << "id 0 reads the settings without a dialog";

    qtstandin::failStep(Step::VDGetDeviceNameAndFlags, -50);
    MacVdigCamera* unnamed = newCamera();
    ASSERT_TRUE(unnamed->findCamera());
    // A missing name is not fatal: init carries on with a fallback name. What it prints on the way
    // is swallowed.
    stderrOf([&] { EXPECT_TRUE(unnamed->initCamera()); });
    EXPECT_STREQ(unnamed->cameraName, "unknown camera");
}

TEST_F(MacVdigCameraTest, AutoDeviceShowsTheDialogAndACancelStopsInit)
{
    writeSettings("auto", "");
    MacVdigCamera* camera = newCamera();
    ASSERT_TRUE(camera->findCamera());
    ASSERT_TRUE(camera->initCamera());
    EXPECT_EQ(qtstandin::observe().dialogsShown, 1);

    qtstandin::setDialogResult(userCanceledErr);
    MacVdigCamera* cancelled = newCamera();
    ASSERT_TRUE(cancelled->findCamera());
    bool ok = true;
    // Error -128 is userCanceledErr. A cancel makes init fail as a whole; the camera does not go
    // on with the old settings.
    EXPECT_EQ(stderrOf([&] { ok = cancelled->initCamera(); }),
              "camera setup cancelled - vdgRequestSettings err=-128\n");
    EXPECT_FALSE(ok);
}

TEST_F(MacVdigCameraTest, InitFailuresAreReported)
{
    struct Case {
        Step step;
        OSErr err;
        const char* message;  // the camera's own last line
    };
    // The "setup cancelled" line is printed for any error from the settings request, so a failing
    // frame rate query ends up there as well as a real cancel.
    const std::vector<Case> cases = {
        {Step::SGGetFrameRate, -50, "camera setup cancelled - vdgRequestSettings err=-50\n"},
        {Step::VDGetDigitizerRect, -51, "vdgPreflightGrabbing err=-51\n"},
        {Step::VDGetImageDescription, -52, "vdgGetImageDescription err=-52\n"},
        {Step::QTNewGWorld, -108, "createOffscreenGWorld err=-108\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        qtstandin::reset();
        qtstandin::failStep(c.step, c.err);
        MacVdigCamera* camera = newCamera();
        // The find has to succeed with the failure already set, which shows that these steps are
        // first reached in initCamera.
        ASSERT_TRUE(camera->findCamera());
        bool ok = true;
        const std::string err = stderrOf([&] { ok = camera->initCamera(); });
        EXPECT_FALSE(ok);
        const std::string message = c.message;
        // Lower layers may print lines of their own first, so only the end of the output is
        // compared. The size is checked before that because the subtraction is unsigned: with a
        // shorter output it would wrap, and substr would throw.
        ASSERT_GE(err.size(), message.size()) << err;
        EXPECT_EQ(err.substr(err.size() - message.size()), message) << err;
        // Whatever init made is released by close.
        EXPECT_TRUE(camera->closeCamera());
        EXPECT_EQ(camera->imageDesc, nullptr);
        EXPECT_EQ(camera->offscreen, nullptr);
    }
}

// ---- Starting and stopping --------------------------------------------------

TEST_F(MacVdigCameraTest, StartWithoutPreflightFails)
{
    MacVdigCamera* camera = newCamera();
    ASSERT_TRUE(camera->findCamera());
    bool ok = true;
    // The grabber's own message comes first and the camera's summary last. A find alone is not
    // enough; initCamera does the preflight.
    EXPECT_EQ(stderrOf([&] { ok = camera->startCamera(); }),
              "vdigGrab: vdgStartGrabbing called without previous successful "
              "vdgPreflightGrabbing()\ncould not start camera\n");
    EXPECT_FALSE(ok);
    EXPECT_FALSE(camera->stillRunning());
}

TEST_F(MacVdigCameraTest, StoppingTwiceReportsTheSecondStop)
{
    MacVdigCamera* camera = readyCamera();
    ASSERT_TRUE(camera->startCamera());
    EXPECT_TRUE(camera->stillRunning());
    EXPECT_EQ(stderrOf([&] { EXPECT_TRUE(camera->stopCamera()); }), "");
    EXPECT_FALSE(camera->stillRunning());
    bool ok = true;
    // The first stop already destroyed the decompression sequence, so the second finds none and
    // returns false. The camera stays in the stopped state and remains usable, as the restart
    // below shows.
    EXPECT_EQ(stderrOf([&] { ok = camera->stopCamera(); }),
              "vdigGrab: vdgDestroyDecompressionSequence NULL sequence\n"
              "vdigGrab: vdgDecompressionSequenceEnd err=-2202\n"
              "errors while stopping camera\n");
    EXPECT_FALSE(ok);
    EXPECT_FALSE(camera->stillRunning());

    // Stopped, it starts again without a new init, and a reset keeps it going.
    EXPECT_TRUE(camera->startCamera());
    EXPECT_NE(nextPicture(camera), nullptr);
    EXPECT_TRUE(camera->resetCamera());
    EXPECT_TRUE(camera->stillRunning());
    EXPECT_NE(nextPicture(camera), nullptr);
}

// ---- Taking pictures ----------------------------------------------------------

// Empty polls until the camera gives up.
int pollsUntilStopped(MacVdigCamera* camera)
{
    int polls = 0;
    while (camera->stillRunning() && polls < 10000) {
        if (camera->getFrame() != nullptr)
            return -1;
        ++polls;
    }
    return polls;
}

TEST_F(MacVdigCameraTest, GivesUpAfter5001EmptyPollsBeforeTheFirstPicture)
{
    MacVdigCamera* camera = readyCamera();
    qtstandin::setFramesHeld(true);
    ASSERT_TRUE(camera->startCamera());
    // The camera stops when the missed polls exceed frameTimeout, not when they reach it: 5000 are
    // allowed and the 5001st ends it.
    EXPECT_EQ(pollsUntilStopped(camera), 5001);
    EXPECT_EQ(pauses.load(), 5001) << "one pause per empty poll";

    // A restart does not forget the polls already missed.
    ASSERT_TRUE(camera->stopCamera());
    ASSERT_TRUE(camera->startCamera());
    // The count already stands past 5000, so the first empty poll after the restart exceeds the
    // limit again.
    EXPECT_EQ(pollsUntilStopped(camera), 1);
}

TEST_F(MacVdigCameraTest, GivesUpAfter1001EmptyPollsOnceAPictureCame)
{
    MacVdigCamera* camera = readyCamera();
    ASSERT_TRUE(camera->startCamera());
    ASSERT_NE(nextPicture(camera), nullptr);
    EXPECT_EQ(camera->frameTimeout, 1000);
    // Frames are held back only after a picture has arrived, because it is that picture which
    // lowers the limit to 1000.
    qtstandin::setFramesHeld(true);
    EXPECT_EQ(pollsUntilStopped(camera), 1001);

    // Given up, the camera still stops cleanly.
    EXPECT_EQ(stderrOf([&] { EXPECT_TRUE(camera->stopCamera()); }), "");
}

TEST_F(MacVdigCameraTest, NotGrabbingGivesNothingAtOnce)
{
    MacVdigCamera* camera = readyCamera();
    EXPECT_EQ(stderrOf([&] { EXPECT_EQ(camera->getFrame(), nullptr); }), "");
    // The call returns before it pauses or counts, so idle calls use up nothing of the limit for
    // the next grab.
    EXPECT_EQ(pauses.load(), 0);
    EXPECT_EQ(camera->missedFrames, 0);
}

TEST_F(MacVdigCameraTest, FailedPollsGiveNoPicture)
{
    struct Case {
        Step step;
        OSErr err;
    };
    // A failure in any of the three steps costs the whole poll: the caller gets null and never a
    // picture that was only partly handled.
    for (const Case& c : {Case{Step::VDCompressDone, -50}, Case{Step::DecompressSequenceFrameWhen, -8960},
                          Case{Step::VDReleaseCompressBuffer, -51}}) {
        SCOPED_TRACE(c.err);
        qtstandin::reset();
        MacVdigCamera* camera = readyCamera();
        ASSERT_TRUE(camera->startCamera());
        // Set only after the start, so that the failure hits the poll and not the way there.
        qtstandin::failStep(c.step, c.err);
        // Starts as a valid pointer so that the null below must come from getFrame.
        unsigned char* picture = camera->frameBuffer;
        const std::string err = stderrOf([&] { picture = camera->getFrame(); });
        EXPECT_EQ(picture, nullptr);
        // 21 is the length of "could not grab frame" with its newline. The check keeps the
        // unsigned subtraction below from wrapping.
        ASSERT_GE(err.size(), 21u);
        EXPECT_EQ(err.substr(err.size() - 21), "could not grab frame\n") << err;
        EXPECT_EQ(camera->missedFrames, 1) << "a failure counts like an empty poll";
        // The second failure in a row does not repeat the line, otherwise a failing device would
        // fill the log at the polling rate.
        EXPECT_EQ(stderrOf([&] { camera->getFrame(); }).find("could not grab frame"),
                  std::string::npos)
            << "said once per run of failures";
        EXPECT_TRUE(camera->stillRunning());
    }
}

TEST_F(MacVdigCameraTest, FailingPollsAreALostCameraWithinTheTimeLimit)
{
    // Slow polls: the count alone would take minutes; the time limit of one
    // second after the last picture ends it.
    MacVdigCamera* camera = readyCamera();
    ASSERT_TRUE(camera->startCamera());
    ASSERT_NE(nextPicture(camera), nullptr);
    // At 100 ms per poll the one-second limit is reached after about ten polls, far from the 1001
    // that the count needs.
    camera->pollPause = [](unsigned int) { usleep(100000); };
    qtstandin::failStep(Step::VDCompressDone, -50);
    const auto start = std::chrono::steady_clock::now();
    stderrOf([&] {
        // The ten-second bound only keeps the test from hanging when the time limit does not work.
        while (camera->stillRunning() &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
            camera->getFrame();
    });
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(camera->stillRunning());
    // The lower bound shows that ordinary failures are tolerated for a while, unlike a missing
    // device, which ends the grab on the first poll. The upper one leaves slack for a busy
    // machine.
    EXPECT_GE(seconds, 1.0);
    EXPECT_LT(seconds, 2.5);
}

TEST_F(MacVdigCameraTest, DeviceThatIsGoneIsLostAtOnce)
{
    MacVdigCamera* camera = readyCamera();
    ASSERT_TRUE(camera->startCamera());
    ASSERT_NE(nextPicture(camera), nullptr);
    // This error code is treated apart from other failures: no waiting and no counting, so one
    // poll is enough to stop the camera.
    qtstandin::failStep(Step::VDCompressDone, noDeviceForChannel);
    const std::string err = stderrOf([&] { EXPECT_EQ(camera->getFrame(), nullptr); });
    EXPECT_FALSE(camera->stillRunning()) << err;
    EXPECT_NE(err.find("camera lost"), std::string::npos) << err;
    EXPECT_EQ(pauses.load(), 0);
}

TEST_F(MacVdigCameraTest, GrabThatDoesNotStartAgainAfterTheDialogStopsTheCamera)
{
    // The dialog interrupts a running grab, which then has to be set up anew. One case fails when
    // the decompression sequence is created, the other when the digitizer rectangle is queried.
    for (Step step : {Step::DecompressSequenceBeginS, Step::VDGetDigitizerRect}) {
        SCOPED_TRACE(static_cast<int>(step));
        qtstandin::reset();
        MacVdigCamera* camera = readyCamera();
        ASSERT_TRUE(camera->startCamera());
        // Set after the first start, so that only the restart behind the dialog fails.
        qtstandin::failStep(step, -8960);
        const std::string err = stderrOf([&] { camera->showSettingsDialog(); });
        EXPECT_FALSE(camera->stillRunning()) << err;
        EXPECT_NE(err.find("could not start camera after its settings"), std::string::npos)
            << err;
        qtstandin::failStep(step, noErr);
    }
}

TEST_F(MacVdigCameraTest, LiveGrabOnAnotherThread)
{
    qtstandin::setFrameRate(30 << 16);
    MacVdigCamera* camera = newCamera();
    // Replaces the counting pause with a real sleep, since frames here arrive at the device's
    // rate. For the same reason the test does not use readyCamera, which turns the pacing off.
    camera->pollPause = [](unsigned int us) { usleep(us); };
    ASSERT_TRUE(camera->findCamera());
    ASSERT_TRUE(camera->initCamera());
    ASSERT_TRUE(camera->startCamera());

    std::mutex lock;
    std::vector<std::vector<unsigned char>> pictures;
    std::atomic<int> count{0};
    // Worked out before the thread starts and only read afterwards, so the capture thread can use
    // it without the lock.
    const size_t bytes = size_t(camera->frameWidth) * camera->frameHeight * 3;
    // The capture loop: poll until the camera stops.
    std::thread capture([&] {
        while (camera->stillRunning()) {
            if (unsigned char* p = camera->getFrame()) {
                std::lock_guard<std::mutex> guard(lock);
                // Only four pictures are copied, but the loop goes on polling, so the dialog and
                // the stop below really meet a busy capture thread.
                if (pictures.size() < 4)
                    pictures.emplace_back(p, p + bytes);
                count = int(pictures.size());
            }
        }
    });
    // The second condition ends the wait if the camera gives up early; the size check after the
    // join then reports it.
    while (count < 4 && camera->stillRunning())
        usleep(1000);
    // The settings dialog and the stop come from this thread while the
    // capture thread keeps polling.
    camera->showSettingsDialog();
    EXPECT_EQ(qtstandin::observe().dialogsShown, 1);
    // The stop has to come before the join, because the capture loop ends only once stillRunning
    // turns false.
    EXPECT_TRUE(camera->stopCamera());
    capture.join();

    // The thread has been joined, so the pictures can be read without the lock. The assertion is
    // fatal because the code below indexes into the vector.
    ASSERT_EQ(pictures.size(), 4u);
    EXPECT_EQ(camera->frameWidth, 640);
    EXPECT_EQ(camera->frameHeight, 480);
    for (size_t i = 1; i < pictures.size(); ++i)
        EXPECT_NE(pictures[i], pictures[i - 1]) << "the pattern moves, picture " << i;
    const Rgb white = pixel(pictures[0].data(), 640, 40, 100);
    EXPECT_GT(white.r, 240);
    EXPECT_GT(white.g, 240);
    EXPECT_GT(white.b, 240);

    EXPECT_TRUE(camera->closeCamera());
    EXPECT_EQ(camera->getFrame(), nullptr) << "a closed camera has nothing to poll";
    EXPECT_EQ(qtstandin::observe().openInstances, 0);
}

TEST_F(MacVdigCameraTest, Yuv2DeviceGivesTheSamePictures)
{
    MacVdigCamera* reference = readyCamera();
    ASSERT_TRUE(reference->startCamera());
    const unsigned char* p = nextPicture(reference);
    ASSERT_NE(p, nullptr);
    // A copy, so that the comparison does not depend on the first camera's buffer while the second
    // one runs.
    const std::vector<unsigned char> expected(p, p + 640 * 480 * 3);

    // Changed only once the reference picture is taken. The camera made next picks up the new
    // type, and both deliver the first picture after their start, which matters because the
    // pattern moves.
    qtstandin::setCompressionType(FOUR_CHAR_CODE("yuv2"));
    MacVdigCamera* camera = readyCamera();
    ASSERT_TRUE(camera->startCamera());
    p = nextPicture(camera);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(p, p + 640 * 480 * 3), expected);
}

}  // namespace
