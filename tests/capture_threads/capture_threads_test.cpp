// The capture program's threads with real sources: the camera search (the
// video library's lavfi input, the test stills camera through the real
// libgphoto2), the stills camera's queue of shots and settings, and the
// thumbnail worker, driven from this thread as the window drives them, in
// many random orders. Built under ThreadSanitizer too, where a data race
// fails the test. Whatever the order: the calls the window makes never
// wait on a camera, every shot asked for is either on disk or said to have
// failed, and every thread ends when asked.
#include "capture/video_capture.h"
#include "capture_app/camera_probe.h"
#include "capture_app/stills_shots.h"
#include "capture_app/thumbnails.h"
#include "media/jpeg_file.h"
#include "stills_camera/open_camera.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/test_camera.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// What the window's thread may spend on one call to a worker.
constexpr auto kWindowCall = milliseconds(100);

CameraEngine* find_camera()
{
    return find_live_camera("none");
}

// Times one call made as the window makes it.
template <typename F>
void window_call(const char* what, F&& f)
{
    const auto start = Clock::now();
    f();
    const auto took = Clock::now() - start;
    EXPECT_LT(took, kWindowCall) << what << " held the window's thread for "
                                 << std::chrono::duration_cast<milliseconds>(took).count()
                                 << " ms";
}

// Waits for the probe's answer, as the idle passes do.
std::unique_ptr<CameraEngine> searched(CameraProbe& probe, bool& answered, double seconds = 30)
{
    std::unique_ptr<CameraEngine> camera;
    answered = false;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        window_call("result", [&] { answered = probe.result(camera); });
        if (answered)
            break;
        std::this_thread::sleep_for(milliseconds(5));
    }
    return camera;
}

bool picture_within(double seconds)
{
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        const int got = video_waitframe(0);
        if (got == 1)
            return true;
        if (got < 0)
            return false;
        std::this_thread::sleep_for(milliseconds(5));
    }
    return false;
}

class CaptureThreadsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        video_close();
        video_setSource("");
    }
};

// A lavfi source that ends after a second is a camera that goes: found,
// taken over, lost, closed on the probe's thread and found again; a
// source that does not exist is never replaced by the test pattern.
TEST_F(CaptureThreadsTest, ProbeFindsLosesAndFindsAgainALiveSource)
{
    CameraProbe probe(find_camera);
    video_setSource("lavfi:testsrc2=size=160x120:rate=30:d=1");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        window_call("search", [&] { EXPECT_TRUE(probe.search()); });
        EXPECT_FALSE(probe.search()) << "two searches at once";
        bool answered = false;
        std::unique_ptr<CameraEngine> camera = searched(probe, answered);
        ASSERT_TRUE(answered);
        ASSERT_NE(camera, nullptr);
        ASSERT_EQ(video_adopt(camera.release()), 1);
        EXPECT_EQ(video_w(), 160);
        ASSERT_TRUE(picture_within(10));
        // The source ends: the front end says no picture will come.
        const auto end = Clock::now() + std::chrono::seconds(20);
        while (video_waitframe(0) >= 0 && Clock::now() < end) {
            zivo::Frame frame(160, 120);
            if (video_waitframe(0) == 1)
                video_getframe(&frame);
            std::this_thread::sleep_for(milliseconds(5));
        }
        ASSERT_LT(video_waitframe(0), 0);
        CameraEngine* lost = video_release();
        ASSERT_NE(lost, nullptr);
        window_call("retire", [&] { probe.retire(lost); });
    }
    EXPECT_EQ(video_sourceName(), "lavfi:testsrc2=size=160x120:rate=30:d=1");

    video_setSource("lavfi:nosuchfilter");
    ASSERT_TRUE(probe.search());
    bool answered = false;
    EXPECT_EQ(searched(probe, answered), nullptr);
    EXPECT_TRUE(answered);
    EXPECT_EQ(video_sourceName(), "lavfi:testsrc2=size=160x120:rate=30:d=1");
    EXPECT_TRUE(probe.stop(std::chrono::seconds(30)));
    EXPECT_FALSE(probe.search()) << "a search after stop";
}

// The stills camera, found by the probe through the digitizer, shoots,
// takes settings, vanishes and comes back, in a random order of what the
// window asks; thumbnails of the photographs are made meanwhile.
void shots_settings_and_loss(unsigned seed, int steps)
{
    SCOPED_TRACE("seed " + std::to_string(seed));
    testsupport::TestCamera test_camera;
    testsupport::TempDir take("zivo_threads_take");
    video_setSource(test_camera.source());
    CameraProbe probe(find_camera);
    StillsShots shots;
    Thumbnails thumbnails;
    thumbnails.set_take(take.path(), 3000, 2000);

    std::mt19937 random(seed);
    int asked = 0, kept = 0, failed = 0;
    bool vanished = false;
    std::vector<std::string> files;
    auto collect = [&] {
        StillsShot shot;
        bool any = true;
        while (any) {
            window_call("collect", [&] { any = shots.collect(shot); });
            if (!any)
                break;
            if (shot.ok) {
                ++kept;
                EXPECT_TRUE(std::filesystem::exists(shot.jpeg_temp)) << shot.jpeg_temp;
                ASSERT_NE(shot.frame, nullptr);
                files.push_back(std::filesystem::path(shot.jpeg_temp).filename().string());
                window_call("remove", [&] { shots.remove_from_camera(shot.camera_files); });
            } else {
                ++failed;
                EXPECT_FALSE(shot.why.empty());
            }
        }
    };
    for (int step = 0; step < steps; ++step) {
        SCOPED_TRACE(step);
        const bool open = video_cameraRunning();
        switch (random() % 8) {
        case 0:
        case 1:
            if (!open && !probe.searching())
                window_call("search", [&] { probe.search(); });
            break;
        case 2: {
            std::unique_ptr<CameraEngine> camera;
            bool answered = false;
            window_call("result", [&] { answered = probe.result(camera); });
            if (camera && !video_cameraRunning())
                EXPECT_EQ(video_adopt(camera.release()), 1);
            else if (camera)
                window_call("retire", [&] { probe.retire(camera.release()); });
            break;
        }
        case 3:
            if (stills::openCamera()) {
                window_call("shoot", [&] { shots.shoot(take.path(), 64, 48, 1); });
                ++asked;
            }
            break;
        case 4:
            if (std::shared_ptr<stills::StillsCamera> camera = stills::openCamera()) {
                const std::string iso = random() % 2 ? "400" : "800";
                window_call("settings", [&] {
                    shots.run([camera, iso] {
                        std::string why;
                        camera->setValue("iso", iso, why);
                    });
                });
            }
            break;
        case 5:
            // Unplugged now and then, plugged back sooner.
            if (random() % (vanished ? 2 : 6) == 0) {
                vanished = !vanished;
                test_camera.control(vanished ? "vanish" : "");
            }
            break;
        case 6:
            if (open && video_waitframe(0) < 0) {
                CameraEngine* lost = video_release();
                window_call("retire", [&] { probe.retire(lost); });
            } else if (open && random() % 4 == 0) {
                CameraEngine* old = video_release();
                window_call("retire", [&] { probe.retire(old); });
            }
            break;
        case 7:
            collect();
            for (const std::string& f : files)
                window_call("thumbnail", [&] { thumbnails.get(f); });
            break;
        }
        std::this_thread::sleep_for(milliseconds(random() % 40));
    }
    // Leaving: shots asked for are all taken or said failed; the threads end.
    test_camera.control("");
    EXPECT_TRUE(shots.stop(std::chrono::seconds(60)));
    collect();
    EXPECT_EQ(kept + failed, asked);
    EXPECT_EQ(shots.pending(), 0);
    EXPECT_TRUE(probe.stop(std::chrono::seconds(60)));
    thumbnails.stop();
    video_close();
    EXPECT_EQ(stills::openCamera(), nullptr);
    video_setSource("");
    std::printf("%d shots asked: %d kept, %d failed (camera unplugged)\n", asked, kept, failed);
}

TEST_F(CaptureThreadsTest, StillsCameraShotsSettingsAndLossInManyOrders)
{
    for (unsigned seed : {20261217u, 1u, 2u})
        shots_settings_and_loss(seed, 200);
}

// The thumbnail worker stopped in the middle of its work ends at once, and
// a window asking for more afterwards is told there is none.
TEST(ThumbnailThreadsTest, StoppedWhileBusy)
{
    testsupport::TempDir dir("zivo_threads_thumbs");
    std::vector<unsigned char> rgb(640 * 480 * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<unsigned char>(i * 7);
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(write_JPEG_file(reinterpret_cast<char*>(rgb.data()), 640, 480,
                                    dir.file("p" + std::to_string(i) + ".jpg").c_str(), 90));
    std::mt19937 random(7);
    for (int round = 0; round < 5; ++round) {
        Thumbnails thumbnails;
        thumbnails.set_take(dir.path(), 640, 480);
        for (int step = 0; step < 200; ++step) {
            const std::string file = "p" + std::to_string(random() % 40) + ".jpg";
            switch (random() % 4) {
            case 0:
                thumbnails.forget(file);
                break;
            case 1:
                thumbnails.set_take(dir.path(), random() % 2 ? 640 : 320, 480);
                break;
            default:
                if (auto thumb = thumbnails.get(file)) {
                    EXPECT_FALSE(thumb->rgb.empty());
                }
            }
        }
        const auto start = Clock::now();
        thumbnails.stop();
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(thumbnails.get("p0.jpg"), nullptr);
        thumbnails.stop();
    }
}

}  // namespace
