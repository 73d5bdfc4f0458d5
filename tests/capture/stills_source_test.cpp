// A stills camera as the digitizer's source, through the real libgphoto2
// and the test camera driver.
#include "quicktime_standin/picture_source.h"
#include "stills_camera/camera_name.h"
#include "stills_camera/open_camera.h"

#include <gtest/gtest.h>

#include "tests/support/captured_output.h"
#include "tests/support/test_camera.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Waits up to `seconds` for a picture of the source.
bool nextPicture(qtstandin::PictureSource& source, std::vector<unsigned char>& uyvy,
                 double seconds = 10)
{
    // UYVY takes two bytes a pixel. The buffer is sized and zeroed on each call, so nothing of an
    // earlier picture is left in it.
    uyvy.assign(size_t(source.width()) * source.height() * 2, 0);
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        // A false from render counts as no picture yet, not as an end, so the loop asks again
        // every 5 ms until the time is up.
        if (source.render(0, uyvy.data()))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Luma, and the chroma of the pixel pair, at x, y.
struct Sample {
    int y, u, v;
};
// Two neighbouring pixels share four bytes, in the order U, Y, V, Y, so x is rounded down to even
// to find them. For x = 5, y = 0 the pair starts at byte 8; the luma is p[3] as x is odd, and the
// chroma is p[0] and p[2].
Sample at(const std::vector<unsigned char>& uyvy, int width, int x, int y)
{
    const unsigned char* p = &uyvy[(size_t(y) * width + (x & ~1)) * 2];
    return {p[(x & 1) ? 3 : 1], p[0], p[2]};
}

// The first column of the black bar in row y, -1 when none.
int barAt(const std::vector<unsigned char>& uyvy, int width, int y)
{
    for (int x = 0; x < width; ++x)
        if (at(uyvy, width, x, y).y < 30)
            return x;
    return -1;
}

TEST(StillsSourceTest, NamesOfStillsCameras)
{
    // The model and port are compared only when stills is true; for other sources they are
    // placeholders.
    struct Case {
        const char* value;
        bool stills;
        const char* model;
        const char* port;
    };
    // The first @ after the prefix parts the model from the port, so a port may hold another one,
    // as in disk:/tmp/a@b. The prefix needs its colon: gphoto2 alone is no stills camera.
    const std::vector<Case> cases = {
        {"gphoto2:", true, "", ""},
        {"gphoto2:Canon EOS 600D@usb:001,005", true, "Canon EOS 600D", "usb:001,005"},
        {"gphoto2:Nikon DSC D5100 (PTP mode)", true, "Nikon DSC D5100 (PTP mode)", ""},
        {"gphoto2:Zivo Test Camera@disk:/tmp/a@b", true, "Zivo Test Camera", "disk:/tmp/a@b"},
        {"gphoto2", false, "", ""},
        {"v4l2:/dev/video0", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        stills::CameraName name;
        ASSERT_EQ(stills::parseCameraSource(c.value, name), c.stills);
        if (c.stills) {
            EXPECT_EQ(name.model, c.model);
            EXPECT_EQ(name.port, c.port);
        }
    }
}

TEST(StillsSourceTest, LiveViewIsTheCamerasMovingPictureUpright)
{
    testsupport::TestCamera camera;
    auto source = qtstandin::makePictureSource(camera.source().c_str(), "/nonexistent");
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->live());
    EXPECT_EQ(source->width(), 600);
    EXPECT_EQ(source->height(), 400);
    // The source holds the camera open: openCamera finds it while the source lives and gives null
    // once the source is reset below.
    ASSERT_NE(stills::openCamera(), nullptr);

    std::vector<unsigned char> first, later;
    ASSERT_TRUE(nextPicture(*source, first));
    // Red top left (high Cr), blue bottom left (high Cb), white bottom right.
    EXPECT_GT(at(first, 600, 20, 20).v, 200);
    EXPECT_GT(at(first, 600, 20, 380).u, 200);
    EXPECT_GT(at(first, 600, 580, 380).y, 230);
    // The bar's column in row 100 serves as a clock: a second picture with the bar in the same
    // place would mean a frozen live view.
    const int bar = barAt(first, 600, 100);
    ASSERT_GE(bar, 0);
    ASSERT_TRUE(nextPicture(*source, later));
    EXPECT_NE(barAt(later, 600, 100), bar) << "the live view does not move";

    source.reset();
    EXPECT_EQ(stills::openCamera(), nullptr);
}

TEST(StillsSourceTest, ACameraThatGoesGivesNoMorePictures)
{
    testsupport::TestCamera camera;
    auto source = qtstandin::makePictureSource(camera.source().c_str(), "/nonexistent");
    ASSERT_NE(source, nullptr);
    std::vector<unsigned char> uyvy;
    ASSERT_TRUE(nextPicture(*source, uyvy));
    camera.control("vanish");
    // Taken after the control call returns, so the time it needed does not count.
    const auto pulled = Clock::now();
    std::string said = stderrOf([&] {
        // The loop ends when the camera is marked lost, or after 5 seconds so that a missed loss
        // fails the test instead of hanging it.
        while (stills::openCamera() && !stills::openCamera()->lost() &&
               Clock::now() - pulled < std::chrono::seconds(5))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Keeps stderr captured a little longer, so that a message printed just after the loss is
        // still caught.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    });
    // The 100 ms pause above is included, so the loss itself must be noticed within about 900 ms.
    EXPECT_LT(Clock::now() - pulled, std::chrono::seconds(1));
    // A lost camera stays reachable through openCamera as long as its source exists; it reports
    // the loss instead of vanishing.
    EXPECT_TRUE(stills::openCamera()->lost());
    EXPECT_TRUE(source->ended());
    EXPECT_NE(said.find("failed"), std::string::npos) << said;
    nextPicture(*source, uyvy, 0.1);  // the one read before may still come
    EXPECT_FALSE(nextPicture(*source, uyvy, 0.5));
}

TEST(StillsSourceTest, CamerasThatCannotBeOpenedAreReported)
{
    testsupport::TestCamera camera;
    qtstandin::forgetSourceReports();
    struct Case {
        std::string value;
        const char* control;
        const char* said;
    };
    // The first two rows name the test camera and put it in a failing state through control. The
    // last two fail by name: a model without a driver, and a known model without a port, which has
    // to be detected.
    const std::vector<Case> cases = {
        {camera.source(), "claimed", "Could not claim the USB device"},
        {camera.source(), "vanish", "Could not find the requested device"},
        {"gphoto2:No Such Camera@disk:" + camera.dir(), "", "no driver knows the model"},
        {"gphoto2:Zivo Test Camera", "", "no camera 'Zivo Test Camera' detected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value + " " + c.control);
        camera.control(c.control);
        // Forgotten before each row, since the first two name the same source and each must print
        // its own reason.
        qtstandin::forgetSourceReports();
        std::unique_ptr<qtstandin::PictureSource> source;
        const std::string said = stderrOf(
            [&] { source = qtstandin::makePictureSource(c.value.c_str(), "/nonexistent"); });
        EXPECT_EQ(source, nullptr);
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
}

// A folder of pictures named by hand, through the library's own driver for
// memory cards ("../../" or any folder): refused as detection leaves it out,
// with the reason.
TEST(StillsSourceTest, AFolderNamedByHandIsNoStillsCamera)
{
    testsupport::TestCamera camera;
    testsupport::TempDir drivers("zivo_card_driver");
    const std::string driver = std::string(GPHOTO2_DRIVER_DIR) + "/directory.so";
    if (!std::filesystem::exists(driver))
        GTEST_SKIP() << "no " << driver;
    // CAMLIBS is where libgphoto2 looks for camera drivers. Linking one driver into an empty
    // folder leaves it as the sole one to be found.
    std::filesystem::create_symlink(driver, drivers.file("directory.so"));
    // Read after the test camera is set up, so the value put back at the end is the one in force
    // during its lifetime.
    const std::string saved = std::getenv("CAMLIBS") ? std::getenv("CAMLIBS") : "";
    setenv("CAMLIBS", drivers.path().c_str(), 1);
    // A braced list in a range-for needs one element type. The first entry is already a
    // std::string, so the literal has to be made one too.
    for (const std::string& port : {"disk:" + camera.dir(), std::string("disk:../../")}) {
        const std::string value = "gphoto2:Mass Storage Camera@" + port;
        SCOPED_TRACE(value);
        qtstandin::forgetSourceReports();
        std::unique_ptr<qtstandin::PictureSource> source;
        const std::string said =
            stderrOf([&] { source = qtstandin::makePictureSource(value.c_str(), "/nonexistent"); });
        EXPECT_EQ(source, nullptr);
        EXPECT_NE(said.find("takes no photograph"), std::string::npos) << said;
        // A refusal must also close whatever was opened to find out what the camera can do.
        EXPECT_EQ(stills::openCamera(), nullptr);
    }
    setenv("CAMLIBS", saved.c_str(), 1);
}

TEST(StillsSourceTest, ACameraWithoutLiveViewShowsItsLastPhotograph)
{
    testsupport::TestCamera camera;
    // Sent before the source is made, because the source finds out about live view when it opens
    // the camera.
    camera.control("nolive");
    std::unique_ptr<qtstandin::PictureSource> source;
    stderrOf([&] { source = qtstandin::makePictureSource(camera.source().c_str(), "/nonexistent"); });
    ASSERT_NE(source, nullptr);
    ASSERT_NE(stills::openCamera(), nullptr);
    EXPECT_FALSE(stills::openCamera()->liveView());
    // Before the first photograph: a dark grey picture, given again now and
    // then so that the camera is not taken for gone.
    std::vector<unsigned char> uyvy;
    ASSERT_TRUE(nextPicture(*source, uyvy, 1));
    EXPECT_EQ(at(uyvy, source->width(), 10, 10).y, 48);
    // Nothing has changed since the first grey picture, yet another one must come within a second.
    ASSERT_TRUE(nextPicture(*source, uyvy, 1));
    std::vector<stills::ShotFile> files;
    std::string why;
    ASSERT_EQ(stills::openCamera()->shoot(files, why), 0) << why;
    ASSERT_EQ(files.size(), 1u);
    // The photograph reaches the source through this call; shoot itself only hands back the file's
    // bytes.
    stills::publishStill(files[0].bytes);
    // The limit is checked between pictures, and nextPicture may itself wait 10 seconds, so a
    // failing run can take nearly 20.
    const auto end = Clock::now() + std::chrono::seconds(10);
    // Grey pictures may still arrive before the photograph, so the loop goes on until one has a
    // high Cr at the top left.
    bool red = false;  // top left
    while (!red && Clock::now() < end)
        red = nextPicture(*source, uyvy) && at(uyvy, source->width(), 10, 10).v > 200;
    EXPECT_TRUE(red) << "the photograph is not shown";
}

}  // namespace
