// The stand-in camera: a black 720×480 picture about ten times a second.
#include "capture/file_camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

// Drives the file camera directly through settings lookup, initialisation, frame delivery and
// shutdown. findCamera succeeds with or without a settings file, initCamera prepares the black
// picture, and getFrame hands out that same buffer after a wait. A running flag, set by
// startCamera and cleared by stopCamera, is what a grabbing loop on another thread polls.
TEST(FileCamera, FindReadsTheSettings)
{
    // The process id keeps test runs in parallel from sharing one file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("zivo_filecam_" + std::to_string(::getpid()) + ".xml")).string();
    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // closed before findCamera reads it.
    std::ofstream(path) << "<zivo><camera id=\"3\"><image width=\"320\" height=\"240\"/></camera></zivo>";
    FileCamera cam(path.c_str());
    testing::internal::CaptureStdout();
    EXPECT_TRUE(cam.findCamera());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    std::remove(path.c_str());
    EXPECT_EQ(cam.config.device, 3);
    EXPECT_EQ(cam.frameWidth, 320);
    // Stays -1 even though the settings name device 3, which goes to config.device only.
    EXPECT_EQ(cam.cameraId, -1);

    // Without a settings file it is found all the same.
    FileCamera bare("none");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(bare.findCamera());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error loading camera configuration file: none\n");
}

TEST(FileCamera, DeliversTheSameBlackPictureAtItsPace)
{
    FileCamera cam("none");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(cam.findCamera());
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(cam.initCamera());
    EXPECT_EQ(cam.frameWidth, 720);
    EXPECT_EQ(cam.frameHeight, 480);
    EXPECT_EQ(cam.bytesPerPixel, 3);
    EXPECT_TRUE(cam.color);
    EXPECT_EQ(cam.frameRate, 10.0f);
    EXPECT_EQ(cam.config.width, 720);
    EXPECT_EQ(cam.config.height, 480);
    ASSERT_NE(cam.frameBuffer, nullptr);
    // 720 * 480 pixels * 3 bytes = 1036800.
    const size_t bytes = 1036800;
    EXPECT_TRUE(std::all_of(cam.frameBuffer, cam.frameBuffer + bytes, [](unsigned char b) { return b == 0; }));

    ASSERT_TRUE(cam.startCamera());
    EXPECT_TRUE(cam.stillRunning());
    for (int i = 0; i < 2; ++i) {
        const auto start = std::chrono::steady_clock::now();
        unsigned char* picture = cam.getFrame();
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(picture, cam.frameBuffer);
        // Ten frames a second means 100000 microseconds each. Only a lower bound is checked, since
        // a busy machine may sleep longer.
        EXPECT_GE(waited, std::chrono::microseconds(100000));
    }

    // A second initCamera keeps the picture where it was.
    unsigned char* before = cam.frameBuffer;
    // Marks the buffer so that the zero found afterwards proves initCamera blackened it again
    // instead of leaving it untouched.
    cam.frameBuffer[0] = 7;
    ASSERT_TRUE(cam.initCamera());
    EXPECT_EQ(cam.frameBuffer, before);
    EXPECT_EQ(cam.frameBuffer[0], 0);
}

TEST(FileCamera, RunningFlagAndInertSettings)
{
    FileCamera cam("none");
    EXPECT_FALSE(cam.stillRunning());
    EXPECT_TRUE(cam.startCamera());
    EXPECT_TRUE(cam.resetCamera());
    EXPECT_TRUE(cam.stillRunning());
    EXPECT_TRUE(cam.stopCamera());
    EXPECT_FALSE(cam.stillRunning());
    EXPECT_TRUE(cam.closeCamera());

    for (int setting : {0, 1, 7}) {
        EXPECT_EQ(cam.getCameraSettingStep(setting), 0);
        EXPECT_EQ(cam.getMinCameraSetting(setting), 0);
        EXPECT_EQ(cam.getMaxCameraSetting(setting), 0);
        EXPECT_EQ(cam.getCameraSetting(setting), 0);
        EXPECT_FALSE(cam.setCameraSetting(setting, 5));
        EXPECT_FALSE(cam.setCameraSettingAuto(setting, true));
        // Still 0 after the attempt to set 5, so the refused call changed nothing.
        EXPECT_EQ(cam.getCameraSetting(setting), 0);
    }
}

TEST(FileCamera, StopsFromAnotherThreadWhileDelivering)
{
    FileCamera cam("none");
    ASSERT_TRUE(cam.initCamera());
    ASSERT_TRUE(cam.startCamera());
    std::thread grabber([&] {
        while (cam.stillRunning())
            EXPECT_EQ(cam.getFrame(), cam.frameBuffer);
    });
    // Long enough for one 100 ms frame, so the stop usually arrives during a later wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(cam.stopCamera());
    // The thread uses cam by reference, so it must finish before cam goes out of scope; it leaves
    // its loop once the current getFrame returns.
    grabber.join();
    EXPECT_FALSE(cam.stillRunning());
}
