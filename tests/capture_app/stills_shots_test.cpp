// A stills camera's shots through the real libgphoto2 and the test camera
// driver with its faults: whatever happens, every photograph the camera
// made is either whole on disk or still on the camera, and the window has
// the real cause to say.
#include "capture_app/stills_shots.h"
#include "stills_camera/open_camera.h"
#include "stills_camera/photo_check.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/test_camera.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::set<std::string> lines(const std::string& text)
{
    std::set<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            out.insert(line);
    return out;
}

class StillsShotsTest : public ::testing::Test {
protected:
    void SetUp() override { open(); }
    void TearDown() override { stills::publishCamera(nullptr); }

    void open()
    {
        stills::publishCamera(nullptr);
        int err = 0;
        std::string why;
        camera = stills::StillsCamera::open({"Zivo Test Camera", "disk:" + cam.dir()}, err, why);
        ASSERT_TRUE(camera) << why;
        stills::publishCamera(camera);
    }

    // One press of Space, as the window handles its end: a photograph kept
    // whole is taken out of the camera.
    StillsShot shoot()
    {
        // The driver copies what each shot makes here: this shot's only.
        fs::remove_all(cam.dir() + "/shots");
        shots.shoot(take.path(), 320, 240, 1);
        StillsShot shot;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!shots.collect(shot) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (shot.ok && !shot.keep_in_camera) {
            shots.remove_from_camera(shot.camera_files);
            shots.finish();
        }
        return shot;
    }

    // Every file the camera made for the shot is whole on disk (the shot's
    // own, or kept as damaged) or still on its card.
    void expectNothingLost(const StillsShot& shot, const std::string& context)
    {
        const std::set<std::string> card = lines(cam.read("card.txt"));
        std::set<std::string> onDisk;
        for (const std::string& f : {shot.jpeg_temp, shot.raw_temp})
            if (!f.empty())
                onDisk.insert(slurp(f));
        if (!fs::exists(cam.dir() + "/shots"))
            return;  // the camera made nothing
        for (const auto& e : fs::directory_iterator(cam.dir() + "/shots")) {
            const std::string name = e.path().filename().string();
            const bool kept = onDisk.count(slurp(e.path().string())) > 0;
            EXPECT_TRUE(kept || card.count(name)) << context << ": " << name << " is lost";
        }
    }

    testsupport::TestCamera cam;
    testsupport::TempDir take{"zivo_take"};
    std::shared_ptr<stills::StillsCamera> camera;
    StillsShots shots;
};

TEST_F(StillsShotsTest, EveryFaultEndsWithThePhotographKeptOrOnTheCameraAndItsCause)
{
    struct Case {
        const char* control;
        bool ok;
        const char* said;  // in the window's text of a failure
        bool onCard;       // the photograph stays on the camera
    };
    const Case cases[] = {
        {"", true, "", false},
        {"slow 1200", true, "", false},
        {"busy 3", true, "", false},
        {"raw", true, "", false},
        {"fail", false, "a câmera recusou", false},
        {"vanish", false, "não responde", false},
        {"gone", false, "ficou no cartão dela", true},
        {"truncate", false, "Foto danificada: foto_danificada_IMG_", true},
        {"shortread", false, "Foto danificada: foto_danificada_IMG_", true},
        {"garbage", false, "Foto danificada: foto_danificada_IMG_", true},
        {"rawonly", false, "só RAW", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        cam.control("");
        open();
        cam.control(c.control);
        const StillsShot shot = shoot();
        EXPECT_EQ(shot.ok, c.ok) << shot.why;
        if (c.ok) {
            // Whole, the camera's own bytes, and taken off the camera.
            const std::string jpeg = slurp(shot.jpeg_temp);
            stills::DecodedPhoto photo;
            std::string why;
            EXPECT_TRUE(stills::decodeWholeJpeg(jpeg, 1, 1, photo, why)) << why;
            ASSERT_TRUE(shot.frame);
            EXPECT_EQ(std::string(c.control) == "raw", !shot.raw_temp.empty());
            EXPECT_TRUE(lines(cam.read("card.txt")).empty()) << cam.read("card.txt");
        } else {
            const std::string said = stills_shot_failure_text(shot);
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
            EXPECT_FALSE(shot.frame);
            if (c.onCard) {
                EXPECT_FALSE(lines(cam.read("card.txt")).empty());
            }
        }
        expectNothingLost(shot, c.control);
        for (const std::string& f : {shot.jpeg_temp, shot.raw_temp})
            if (!f.empty())
                fs::remove(f);
    }
    // The damaged photographs are beside the take under names the animator
    // finds, never as captures of it.
    int damaged = 0;
    for (const auto& e : fs::directory_iterator(take.path()))
        damaged += e.path().filename().string().rfind("foto_danificada_IMG_", 0) == 0;
    EXPECT_EQ(damaged, 3);
}

TEST_F(StillsShotsTest, ARawAnnouncedLateIsWaitedForInEitherOrder)
{
    std::string why;
    ASSERT_EQ(camera->setValue("imageformat", "RAW + Large Fine JPEG", why), 0) << why;
    for (const char* control : {"rawlate 1500", "raw"}) {
        SCOPED_TRACE(control);
        cam.control(control);
        const StillsShot shot = shoot();
        ASSERT_TRUE(shot.ok) << shot.why;
        ASSERT_FALSE(shot.raw_temp.empty()) << "the RAW was left behind";
        EXPECT_EQ(shot.raw_ext, ".cr2");
        EXPECT_EQ(shot.camera_files.size(), 2u);
        EXPECT_TRUE(lines(cam.read("card.txt")).empty()) << cam.read("card.txt");
        expectNothingLost(shot, control);
    }
}

TEST_F(StillsShotsTest, ACameraBusyOnceStillGivesEveryPress)
{
    cam.control("busy 1");
    open();  // the driver counts its busy answers from the opening
    for (int i = 0; i < 5; ++i)
        shots.shoot(take.path(), 320, 240, 1);
    int photographs = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    StillsShot shot;
    while (photographs < 5 && std::chrono::steady_clock::now() < end) {
        if (shots.collect(shot)) {
            EXPECT_TRUE(shot.ok) << shot.why;
            photographs += shot.ok;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    EXPECT_EQ(photographs, 5);
}

// Random runs of faults, camera after camera: a promise that nothing is
// lost holds whatever the order.
TEST_F(StillsShotsTest, NothingIsLostWhateverTheFaultsInARow)
{
    const char* faults[] = {"", "", "busy 1", "fail", "vanish", "gone", "truncate",
                            "shortread", "garbage", "raw", "rawonly", "slow 300"};
    std::mt19937 random(2026);
    for (int i = 0; i < 30; ++i) {
        const char* control = faults[random() % (sizeof faults / sizeof *faults)];
        SCOPED_TRACE(std::to_string(i) + ": " + control);
        if (camera->lost() || random() % 3 == 0) {
            cam.control("");
            open();
        }
        cam.control(control);
        const StillsShot shot = shoot();
        if (!shot.ok) {
            EXPECT_FALSE(stills_shot_failure_text(shot).empty());
        }
        expectNothingLost(shot, control);
        for (const std::string& f : {shot.jpeg_temp, shot.raw_temp})
            if (!f.empty())
                fs::remove(f);
    }
}

}  // namespace
