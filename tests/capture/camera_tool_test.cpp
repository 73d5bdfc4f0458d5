// Camera selection by kind, with and without a capture device.
#include "capture/camera_tool.h"
#include "capture/file_camera.h"
#include "capture/mac_vdig_camera.h"
#include "quicktime_standin/standin_control.h"
#include "tests/support/recording_hooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class CameraToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtstandin::reset();
        hooks::reset();
        testing::internal::CaptureStdout();  // the settings file "none" is reported there
    }

    void TearDown() override
    {
        // Ends the capture begun in SetUp; googletest allows one capture per stream at a time, so
        // the next SetUp depends on this.
        testing::internal::GetCapturedStdout();
        if (camera)
            camera->closeCamera();
        camera.reset();
        qtstandin::reset();
        EXPECT_EQ(qtstandin::observe().openInstances, 0);
        EXPECT_EQ(qtstandin::observe().moviesEntered, 0);
    }

    std::unique_ptr<CameraEngine> camera;
};

TEST_F(CameraToolTest, KindFourIsTheFileCameraAlone)
{
    camera.reset(CameraTool::setCamera("none", 4));
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(dynamic_cast<FileCamera*>(camera.get()), nullptr);
    // Zero opened grabbers shows that kind 4 selects the file camera directly rather than falling
    // back to it.
    EXPECT_EQ(qtstandin::observe().grabbersOpened, 0) << "no digitizer camera was tried";
    EXPECT_TRUE(hooks::record().messages.empty());
}

TEST_F(CameraToolTest, OtherKindsPreferTheDigitizer)
{
    for (int kind : {0, 1, 3, 5, -1}) {
        SCOPED_TRACE(kind);
        camera.reset(CameraTool::setCamera("none", kind));
        ASSERT_NE(camera, nullptr);
        auto* vdig = dynamic_cast<MacVdigCamera*>(camera.get());
        ASSERT_NE(vdig, nullptr);
        EXPECT_EQ(vdig->cameraId, 0) << "found and ready for initCamera";
        // Closed and released here because reset(setCamera(...)) builds the new camera before
        // destroying the old one, and two would overlap.
        camera->closeCamera();
        camera.reset();
    }
    EXPECT_TRUE(hooks::record().messages.empty());
}

TEST_F(CameraToolTest, WithoutAGrabberTheFileCameraComesWithANotice)
{
    qtstandin::setGrabberAvailable(false);
    testing::internal::CaptureStderr();
    camera.reset(CameraTool::setCamera("none", 0));
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(dynamic_cast<FileCamera*>(camera.get()), nullptr);
    // Comparing the whole vector also proves that the notice was sent exactly once.
    EXPECT_EQ(hooks::record().messages,
              std::vector<std::string>{"MacVid Camera Not Found, using default"});
    EXPECT_NE(err.find("no camera found - vdgInit err="), std::string::npos) << err;
    // The digitizer camera that failed left nothing open.
    EXPECT_EQ(qtstandin::observe().openInstances, 0);
    EXPECT_EQ(qtstandin::observe().moviesEntered, 0);
}

TEST_F(CameraToolTest, FindCameraFallsBackSilently)
{
    camera.reset(CameraTool::findCamera("none"));
    EXPECT_NE(dynamic_cast<MacVdigCamera*>(camera.get()), nullptr);
    camera->closeCamera();

    qtstandin::setGrabberAvailable(false);
    testing::internal::CaptureStderr();
    camera.reset(CameraTool::findCamera("none"));
    testing::internal::GetCapturedStderr();
    EXPECT_NE(dynamic_cast<FileCamera*>(camera.get()), nullptr);
    // Covers both calls above: unlike setCamera, findCamera sends no notice when it falls back.
    EXPECT_TRUE(hooks::record().messages.empty());
}

TEST_F(CameraToolTest, ListDevicesPrintsTheFoundCamera)
{
    struct Case {
        bool grabber;
        const char* line;
    };
    for (const Case& c : {Case{true, "CAMERA - name = Stand-in Video Digitizer, w = 640, h = 480\n"},
                          Case{false, "CAMERA - name = FileCamera, w = 720, h = 480\n"}}) {
        SCOPED_TRACE(c.line);
        qtstandin::reset();
        qtstandin::setGrabberAvailable(c.grabber);
        testing::internal::CaptureStderr();
        CameraTool::listDevices("none");
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string line = c.line;
        // Guards the subtraction below, which is unsigned and would wrap on short output. Only the
        // tail is compared, so earlier text may precede the line: with 60 characters of output and
        // a 45-character line, comparison starts at 15.
        ASSERT_GE(err.size(), line.size()) << err;
        EXPECT_EQ(err.substr(err.size() - line.size()), line) << err;
        EXPECT_EQ(qtstandin::observe().openInstances, 0) << "closed after listing";
    }
}

}  // namespace
