// The capture front end: on a scripted camera (fitting pictures into frames,
// the ring's drops, a camera that stops, receiving and the thread, opening
// and closing), then on the digitizer camera and the file camera.
#include "capture/mac_vdig_camera.h"
#include "capture/video_capture.h"
#include "capture/video_internals.h"
#include "quicktime_standin/standin_control.h"
#include "tests/support/captured_output.h"
#include "tests/support/recording_hooks.h"
#include "tests/support/scripted_camera.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using scripted::Picture;
using scripted::Script;

std::vector<unsigned char> bytes_of(const zivo::Frame& f)
{
    const unsigned char* d = f.GetData();
    return std::vector<unsigned char>(d, d + size_t(f.GetWidth()) * f.GetHeight() * 3);
}

// Pauses the consumer made (on the test's thread), in microseconds.
namespace pauses {
std::mutex lock;
std::thread::id consumer;
std::vector<int> seen;

void record(int us)
{
    if (std::this_thread::get_id() == consumer) {
        std::lock_guard<std::mutex> guard(lock);
        seen.push_back(us);
    }
    usleep(static_cast<useconds_t>(us));
}

std::vector<int> take()
{
    std::lock_guard<std::mutex> guard(lock);
    std::vector<int> out;
    out.swap(seen);
    return out;
}
}  // namespace pauses

class VideoCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scripted::reset();
        video_set_camera_factory(scripted::factory);
    }

    void TearDown() override
    {
        video_close();
        video_set_fit(VideoFit::Centre);
        video_set_camera_factory(nullptr);
        video_set_sleep(nullptr);
        EXPECT_EQ(scripted::alive(), 0) << "every camera is destroyed";
        for (const std::string& e : scripted::events())
            EXPECT_EQ(e.find("after close"), std::string::npos) << e;
    }

    // Opens the front end on a camera that gives pictures filled with n.
    void open_repeating(int n)
    {
        Script script;
        script.pictures = {scripted::filled(4, 3, n)};
        script.after = Script::After::Repeat;
        open(script);
    }

    // Opens the front end on a camera playing `script`.
    void open(const Script& script)
    {
        scripted::set_script(script);
        ASSERT_EQ(video_open("none", 0), 1);
    }

    // Camera number n's events, without the number.
    static std::vector<std::string> events_of(int n)
    {
        std::vector<std::string> out;
        const std::string suffix = " " + std::to_string(n);
        for (const std::string& e : scripted::events())
            if (e.size() > suffix.size() && e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(e.substr(0, e.size() - suffix.size()));
        return out;
    }
};

// The first byte of what video_getframe gave, or -1 for no picture.
int next_number(zivo::Frame& frame)
{
    return video_getframe(&frame) == 1 ? frame.GetData()[0] : -1;
}

TEST(VideoFrontEndDeathTest, SizeBeforeAnyCameraIsTheFallback)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process
    EXPECT_EXIT(
        {
            const int h0 = video_h();
            const int w = video_w();
            const int h = video_h();
            std::exit(h0 == -1 && w == 720 && h == 480 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^Video not initialized -1\n$");
}

TEST(VideoFrontEndDeathTest, ExitAfterCamerasOfEveryKindWereOpenedAndClosed)
{
    // The digitizer's layers build their statics at the second open, after
    // the first open's exit handling was set up: it must still run before
    // they are gone.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("ZIVO_VDIG_SOURCE", "pattern", 1);
            const int file = video_open("none", 4);
            video_close();
            const int digitizer = video_open("none", 0);
            std::exit(file == 1 && digitizer == 1 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(VideoFrontEndSizes, SixtyFourBitsWithAnUpperBound)
{
    struct Case {
        long long w, h;
        long long bytes;  // -1: refused
    };
    const Case cases[] = {
        {640, 480, 640LL * 480 * 3},
        {8192, 8192, 8192LL * 8192 * 3},   // the largest taken
        {8193, 8192, -1},
        {715827883, 1, -1},                // 3 bytes each: past 32 bits
        {46341, 46341, -1},                // pixels past 31 bits
        {0, 480, -1},
        {640, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(picture_bytes(c.w, c.h, 3), c.bytes);
    }
}

TEST_F(VideoCaptureTest, ACameraTooLargeIsRefusedWithAMessage)
{
    hooks::reset();
    Script script;
    script.width = 9000;
    script.height = 9000;
    scripted::set_script(script);
    int result = -1;
    const std::string err = stderrOf([&] { result = video_open("none", 0); });
    EXPECT_EQ(result, 0);
    EXPECT_NE(err.find("camera picture size refused: 9000 x 9000"), std::string::npos) << err;
    ASSERT_EQ(hooks::record().messages.size(), 1u);
    EXPECT_NE(hooks::record().messages[0].find("9000 x 9000"), std::string::npos);
    EXPECT_EQ(events_of(1), (std::vector<std::string>{"make", "init", "close", "delete"}));
    EXPECT_EQ(video_waitframe(0), -1);
}

TEST_F(VideoCaptureTest, WithoutACameraNothingHappens)
{
    zivo::Frame frame(4, 3);
    std::fill(frame.GetData(), frame.GetData() + 36, 7);
    const std::string err = stderrOf([&] {
        video_stopReceive();
        video_close();
        video_startThread();
        video_stopThread();
        EXPECT_FALSE(video_startReceive());
        EXPECT_EQ(video_getframe(&frame), 0);
    });
    EXPECT_EQ(err, "");
    EXPECT_EQ(bytes_of(frame), std::vector<unsigned char>(36, 7)) << "frame untouched";
    EXPECT_TRUE(scripted::events().empty());
}

// A 4x3 camera picture: pixel (x, y) of storage row y is
// ('a' + 4y + x, 100 + x, 200 + y).
Picture lettered_picture()
{
    Picture p;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            p.insert(p.end(), {static_cast<unsigned char>('a' + 4 * y + x),
                               static_cast<unsigned char>(100 + x),
                               static_cast<unsigned char>(200 + y)});
    return p;
}

// A frame's storage rows as letters, '.' for the grey border and '?' for
// anything else.
std::vector<std::string> letters_of(const zivo::Frame& f)
{
    std::vector<std::string> rows;
    for (int y = 0; y < f.GetHeight(); ++y) {
        std::string row;
        for (int x = 0; x < f.GetWidth(); ++x) {
            const unsigned char* p = f.GetData() + (size_t(y) * f.GetWidth() + x) * 3;
            const int i = p[0] - 'a';
            if (p[0] == 50 && p[1] == 50 && p[2] == 50)
                row += '.';
            else if (i >= 0 && i < 12 && p[1] == 100 + i % 4 && p[2] == 200 + i / 4)
                row += static_cast<char>(p[0]);
            else
                row += '?';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST_F(VideoCaptureTest, PicturesFitIntoFramesOfAnySize)
{
    struct Case {
        const char* name;
        int w, h;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"same size", 4, 3, {"abcd", "efgh", "ijkl"}},
        {"one column wider", 5, 3, {"abcd.", "efgh.", "ijkl."}},
        {"one row taller", 4, 4, {"abcd", "efgh", "ijkl", "...."}},
        {"one column narrower", 3, 3, {"abc", "efg", "ijk"}},
        {"one row shorter", 4, 2, {"abcd", "efgh"}},
        {"larger both ways",
         8,
         7,
         {"........", "........", "..abcd..", "..efgh..", "..ijkl..", "........", "........"}},
        {"smaller both ways", 2, 1, {"fg"}},
        {"wider by 3, taller by 2", 7, 5, {".......", ".abcd..", ".efgh..", ".ijkl..", "......."}},
        {"larger again after smaller", 6, 5, {"......", ".abcd.", ".efgh.", ".ijkl.", "......"}},
    };
    Script script;
    script.pictures = {lettered_picture()};
    script.after = Script::After::Repeat;
    open(script);
    EXPECT_EQ(video_w(), 4);
    EXPECT_EQ(video_h(), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zivo::Frame frame(c.w, c.h);
        ASSERT_EQ(video_getframe(&frame), 1);
        EXPECT_EQ(letters_of(frame), c.rows);
    }
    // The direct path hands over the camera's bytes as they are.
    zivo::Frame same(4, 3);
    ASSERT_EQ(video_getframe(&same), 1);
    EXPECT_EQ(bytes_of(same), lettered_picture());
}

// A camera picture of four coloured quadrants.
Picture quadrant_picture(int w, int h)
{
    Picture p;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool right = x >= w / 2, bottom = y >= h / 2;
            p.insert(p.end(), {static_cast<unsigned char>(right ? 220 : 30),
                               static_cast<unsigned char>(bottom ? 210 : 40),
                               static_cast<unsigned char>(right == bottom ? 200 : 20)});
        }
    return p;
}

// For a host whose animation is smaller than the camera: pictures scaled
// down whole, and the camera's own picture still there for the capture.
TEST_F(VideoCaptureTest, ScaledFitKeepsTheWholePictureAndItsFullSizeOriginal)
{
    const int cw = 64, ch = 32;
    Script script;
    script.width = cw;
    script.height = ch;
    script.pictures = {quadrant_picture(cw, ch)};
    script.after = Script::After::Repeat;
    open(script);
    zivo::Frame full(cw, ch);
    EXPECT_EQ(video_lastframe(&full), 0) << "nothing delivered yet";

    video_set_fit(VideoFit::Scale);
    zivo::Frame half(cw / 2, ch / 2);
    ASSERT_EQ(video_getframe(&half), 1);
    EXPECT_EQ(bytes_of(half), quadrant_picture(cw / 2, ch / 2)) << "each quadrant whole, in place";
    ASSERT_EQ(video_lastframe(&full), 1);
    EXPECT_EQ(bytes_of(full), quadrant_picture(cw, ch));
    zivo::Frame other(cw / 2, ch);
    EXPECT_EQ(video_lastframe(&other), 0) << "only the camera's size";

    // Another aspect: scaled to fit, centred on the border's grey.
    zivo::Frame tall(32, 32);
    ASSERT_EQ(video_getframe(&tall), 1);
    EXPECT_EQ(tall.GetData()[0], 50);
    EXPECT_EQ(tall.GetData()[(8 * 32 + 4) * 3], 30) << "the top left quadrant starts at row 8";
    EXPECT_EQ(tall.GetData()[(24 * 32 - 1) * 3 + 1], 210) << "the bottom right ends at row 23";
    EXPECT_EQ(tall.GetData()[(24 * 32) * 3], 50);

    // A picture that went straight into its frame leaves nothing aside.
    ASSERT_EQ(video_getframe(&full), 1);
    EXPECT_EQ(video_lastframe(&full), 0);
}

TEST_F(VideoCaptureTest, CameraStoppingByItselfLeavesWhatTheRingHolds)
{
    struct Case {
        const char* name;
        int pictures;
        std::vector<int> received;  // then 0: no picture
    };
    // Two pictures fill the ring: a third one is dropped.
    const Case cases[] = {
        {"one picture queued", 1, {1}},
        {"full ring drops the newest", 3, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script script;
        for (int n = 1; n <= c.pictures; ++n)
            script.pictures.push_back(scripted::filled(4, 3, n));
        open(script);
        // Nothing is taken before the camera has given everything and stopped.
        ASSERT_TRUE(scripted::wait_until([] { return scripted::newest()->exhausted.load(); }));
        EXPECT_EQ(scripted::newest()->delivered.load(), c.pictures);
        zivo::Frame frame(4, 3);
        for (int n : c.received)
            EXPECT_EQ(next_number(frame), n);
        EXPECT_EQ(video_getframe(&frame), 0);
        EXPECT_EQ(video_getframe(&frame), 0) << "and stays so";
        video_close();
    }
}

TEST_F(VideoCaptureTest, StoppedCameraAnswersWithinOnePoll)
{
    pauses::consumer = std::this_thread::get_id();
    video_set_sleep(pauses::record);
    open_repeating(9);
    zivo::Frame frame(4, 3);
    ASSERT_EQ(video_getframe(&frame), 1);

    video_stopReceive();
    // What was queued still comes, then nothing, after a single 1 ms poll.
    int left = 0;
    pauses::take();
    while (video_getframe(&frame) == 1) {
        ASSERT_LT(++left, 4);
        pauses::take();
    }
    EXPECT_EQ(pauses::take(), std::vector<int>{1000});
    EXPECT_EQ(video_getframe(&frame), 0);
    EXPECT_EQ(pauses::take(), std::vector<int>{1000});
    EXPECT_EQ(events_of(1), (std::vector<std::string>{"make", "init", "start", "stop"}));
}

TEST_F(VideoCaptureTest, CameraThatDoesNotStartGivesNothing)
{
    Script script;
    script.startFails = true;
    script.pictures = {scripted::filled(4, 3, 1)};
    open(script);  // the start's result is not looked at
    zivo::Frame frame(4, 3);
    EXPECT_EQ(video_getframe(&frame), 0) << "no thread left to wait for";
}

TEST_F(VideoCaptureTest, ReceivingAndTheThreadStopAndStartAgain)
{
    open_repeating(5);
    zivo::Frame frame(4, 3);
    ASSERT_EQ(video_getframe(&frame), 1);

    video_stopReceive();
    while (video_getframe(&frame) == 1) {
    }
    EXPECT_TRUE(video_startReceive());
    video_startThread();
    EXPECT_EQ(next_number(frame), 5);

    video_stopThread();
    while (video_getframe(&frame) == 1) {
    }
    EXPECT_EQ(video_getframe(&frame), 0);
    video_startThread();
    EXPECT_EQ(next_number(frame), 5) << "the camera kept running";
    video_startThread();  // ends the running thread first: one producer only
    EXPECT_EQ(next_number(frame), 5);
}

TEST_F(VideoCaptureTest, OpenCloseAndOpenAgain)
{
    open_repeating(1);
    zivo::Frame frame(4, 3);
    EXPECT_EQ(next_number(frame), 1);
    video_close();
    EXPECT_EQ(video_getframe(&frame), 0);
    EXPECT_EQ(events_of(1),
              (std::vector<std::string>{"make", "init", "start", "stop", "close", "delete"}));

    open_repeating(2);
    EXPECT_EQ(next_number(frame), 2);
    // Opening an open front end closes the camera it has first.
    open_repeating(3);
    EXPECT_EQ(next_number(frame), 3);
    const std::vector<std::string> all = scripted::events();
    const auto at = [&](const std::string& e) { return std::find(all.begin(), all.end(), e) - all.begin(); };
    EXPECT_LT(at("delete 2"), at("make 3"));
    EXPECT_EQ(scripted::alive(), 1);
}

TEST_F(VideoCaptureTest, CamerasTheFrontEndRefuses)
{
    struct Case {
        const char* name;
        bool color;
        bool initFails;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"initialisation fails", true, true, {"make", "init", "close", "delete"}},
        {"grey pictures", false, false, {"make", "init", "close", "delete"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scripted::reset();
        Script script;
        script.color = c.color;
        script.initFails = c.initFails;
        scripted::set_script(script);
        int result = -1;
        EXPECT_EQ(stderrOf([&] { result = video_open("none", 0); }), "NO CAMERA FOUND\n");
        EXPECT_EQ(result, 0);
        EXPECT_EQ(events_of(1), c.events);
        zivo::Frame frame(4, 3);
        EXPECT_EQ(video_getframe(&frame), 0);
    }
}

// ---- The cameras we have ------------------------------------------------------

class RealCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtstandin::reset();
        testing::internal::CaptureStdout();  // the settings file "none" is reported there
    }
    void TearDown() override
    {
        video_close();
        video_set_camera_factory(nullptr);
        testing::internal::GetCapturedStdout();
        qtstandin::reset();
        const qtstandin::Observations o = qtstandin::observe();
        EXPECT_EQ(o.openInstances, 0);
        EXPECT_EQ(o.moviesEntered, 0);
        EXPECT_EQ(o.openWorlds, 0);
        EXPECT_EQ(o.openSequences, 0);
    }
};

TEST_F(RealCameraTest, DigitizerPicturesMoveThroughTheFrontEnd)
{
    ASSERT_EQ(video_open("none", 0), 1);
    ASSERT_EQ(video_w(), 640);
    ASSERT_EQ(video_h(), 480);
    zivo::Frame frame(640, 480);
    std::vector<std::vector<unsigned char>> pictures;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(video_getframe(&frame), 1);
        pictures.push_back(bytes_of(frame));
    }
    EXPECT_NE(pictures[0], pictures[1]) << "the pattern moves";
    EXPECT_NE(pictures[1], pictures[2]);

    // Fitted into the player's size: 40 grey columns on each side.
    zivo::Frame wide(720, 480);
    ASSERT_EQ(video_getframe(&wide), 1);
    const unsigned char* d = wide.GetData();
    for (size_t x : {0, 39, 680, 719})
        EXPECT_EQ(d[x * 3] == 50 && d[x * 3 + 1] == 50 && d[x * 3 + 2] == 50, true) << x;
    EXPECT_GT(d[(100 * 720 + 80) * 3 + 1], 240) << "the pattern's white bar, 40 columns in";

    video_close();
    EXPECT_EQ(video_getframe(&frame), 0);
}

TEST_F(RealCameraTest, DeadDigitizerEndsTheWait)
{
    // Its poll timeout, shortened: the camera gives up and the consumer with it.
    video_set_camera_factory([](const char* configFile, int) -> CameraEngine* {
        auto* camera = new MacVdigCamera(configFile);
        if (!camera->findCamera()) {
            camera->closeCamera();
            delete camera;
            return nullptr;
        }
        camera->frameTimeout = 20;
        return camera;
    });
    qtstandin::setFramesHeld(true);
    ASSERT_EQ(video_open("none", 0), 1);
    zivo::Frame frame(640, 480);
    EXPECT_EQ(video_getframe(&frame), 0);
}

// A host that must not block asks first: held frames mean a wait, a picture
// waiting or a stopped camera mean none. The settings dialog holds the
// capture thread off the device and lets it go on afterwards.
TEST_F(RealCameraTest, ReadinessAndTheSettingsDialog)
{
    EXPECT_TRUE(video_frameReady()) << "no camera: video_getframe returns at once";
    qtstandin::setFramesHeld(true);
    ASSERT_EQ(video_open("none", 0), 1);
    usleep(100000);
    EXPECT_FALSE(video_frameReady()) << "running, nothing delivered yet";
    qtstandin::setFramesHeld(false);
    ASSERT_TRUE(scripted::wait_until([] { return video_frameReady(); }));
    zivo::Frame frame(640, 480);
    EXPECT_EQ(video_getframe(&frame), 1);

    video_showSettingsDialog();
    EXPECT_EQ(qtstandin::observe().dialogsShown, 1);
    EXPECT_EQ(video_getframe(&frame), 1) << "pictures come again after the dialog";

    video_stopReceive();
    while (video_getframe(&frame) == 1) {
    }
    EXPECT_TRUE(video_frameReady()) << "stopped: nothing to wait for";
}

TEST_F(RealCameraTest, WaitingForAPictureIsBounded)
{
    EXPECT_EQ(video_waitframe(1000), -1) << "no camera";
    qtstandin::setFramesHeld(true);
    ASSERT_EQ(video_open("none", 0), 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(video_waitframe(20000), 0) << "running, nothing yet";
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(20));
    EXPECT_LT(waited, std::chrono::milliseconds(500));
    qtstandin::setFramesHeld(false);
    ASSERT_TRUE(scripted::wait_until([] { return video_waitframe(0) == 1; }));
    video_stopReceive();
    zivo::Frame frame(640, 480);
    while (video_getframe(&frame) == 1) {
    }
    EXPECT_EQ(video_waitframe(20000), -1) << "stopped, the ring empty";
}

TEST_F(RealCameraTest, FileCameraGivesBlackPictures)
{
    ASSERT_EQ(video_open("none", 4), 1);
    zivo::Frame frame(720, 480);
    std::fill(frame.GetData(), frame.GetData() + 720 * 480 * 3, 1);
    ASSERT_EQ(video_getframe(&frame), 1);
    EXPECT_EQ(bytes_of(frame), std::vector<unsigned char>(720 * 480 * 3, 0));
}

}  // namespace
