// The batch converter, run as the built program.
#include "tests/media/video_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace videotest;

namespace {

const std::string kConvert = std::string(ZIVO_BINARY_DIR) + "/zivo-convert";

int convert(const std::string& in, const std::string& out)
{
    return run("'" + kConvert + "' '" + in + "' '" + out + "' >/dev/null 2>&1");
}

TEST(VideoConvert, DirectoryOfJpegsToAviAndExitCodes)
{
    if (!std::filesystem::exists(kConvert))
        GTEST_SKIP() << "zivo-convert not built";
    if (!have_ffmpeg())
        GTEST_SKIP() << "ffmpeg not installed";
    TempDir dir;
    const std::string shots = dir.file("shots");
    std::filesystem::create_directory(shots);
    ASSERT_EQ(run("ffmpeg -hide_banner -loglevel error -f lavfi -i testsrc=size=320x240:rate=1 "
                  "-frames:v 3 '" + shots + "/shot%d.jpg'"),
              0);

    const std::string avi = dir.file("take.avi");
    const std::string out = dir.file("console.txt");
    ASSERT_EQ(run("'" + kConvert + "' '" + shots + "' '" + avi + "' >'" + out + "' 2>/dev/null"),
              0);
    std::ifstream console(out);
    const std::string text((std::istreambuf_iterator<char>(console)),
                           std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "Importing JPG files...\nTotal = 3\n  OK.\n");

    // The file holds the three pictures as three captures at the player's size.
    const Decoded d = decode_file(avi);
    EXPECT_EQ(d.width, 720);
    EXPECT_EQ(d.height, 480);
    EXPECT_EQ(key_positions(d), (std::vector<int>{0, 1, 2}));

    // And it converts on, as a load would read it.
    EXPECT_EQ(convert(avi, dir.file("again.mpg")), 0);
    EXPECT_EQ(decode_file(dir.file("again.mpg")).keys.size(), 3u);

    std::filesystem::create_directory(dir.file("empty"));
    std::ofstream(dir.file("notes.txt")) << "text\n";
    std::ofstream(dir.file("bad.avi")) << "not a video\n";
    const struct {
        std::string in, out;
    } failing[] = {
        {dir.file("missing.avi"), dir.file("x.avi")},  // no such input
        {dir.file("empty"), dir.file("x.avi")},        // no captures
        {dir.file("bad.avi"), dir.file("x.avi")},      // nothing decodable
        {dir.file("notes.txt"), dir.file("x.avi")},    // no reader for it
        {avi, dir.file("x.wav")},                      // no pictures in a .wav
        {avi, dir.file("nowhere/x.avi")},              // unwritable
    };
    for (const auto& f : failing) {
        EXPECT_NE(convert(f.in, f.out), 0) << f.in << " -> " << f.out;
        EXPECT_FALSE(std::filesystem::exists(f.out)) << f.out;
    }
    EXPECT_NE(run("'" + kConvert + "' >/dev/null 2>&1"), 0);
}

}  // namespace
