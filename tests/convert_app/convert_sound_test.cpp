// The film carries its take's sound, measured on what zivo-convert writes:
// a take whose captures go black and white every 12 frames, with a click
// where each white stretch begins; in every container the clicks fall on
// the first white picture within 1 ms and the sound lasts the film, at 24,
// 12 and 25 pictures a second. Both streams are decoded by FFmpeg's own
// tools, not by the code under test.
#include "tests/support/command_output.h"
#include "tests/media/video_test_support.h"
#include "tests/support/file_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace videotest;
namespace fs = std::filesystem;

namespace {

const std::string kConvert = std::string(ZIVO_BINARY_DIR) + "/zivo-convert";

std::string q(const std::string& path)
{
    return "'" + path + "'";
}

// What a command writes on standard output.
std::string output_of(const std::string& command)
{
    return command_output(command + " 2>/dev/null");
}

// The take: captures of 12 real frames, black then white, `pairs` times,
// and a sound of clicks at the start of each white capture (offset by
// `start` frames, as the take says it starts there), lasting `sound_frames`.
void make_take(const std::string& dir, int rate, int pairs, int start, int sound_frames)
{
    fs::create_directories(dir);
    ASSERT_EQ(run("convert -size 64x48 xc:black " + q(dir + "/black.jpg")), 0);
    ASSERT_EQ(run("convert -size 64x48 xc:white " + q(dir + "/white.jpg")), 0);
    std::ofstream list(dir + "/take.txt");
    list << "#rate " << rate << "\n#sound clicks.wav " << start << " on\n";
    for (int i = 0; i < pairs; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "take_%05d.jpg", 2 * i + 1);
        fs::copy_file(dir + "/black.jpg", dir + "/" + name);
        list << name << " 12\n";
        std::snprintf(name, sizeof name, "take_%05d.jpg", 2 * i + 2);
        fs::copy_file(dir + "/white.jpg", dir + "/" + name);
        list << name << " 12\n";
    }
    fs::remove(dir + "/black.jpg");
    fs::remove(dir + "/white.jpg");
    // Clicks of 2 ms at 12/rate s, then every 24/rate s, in the sound's own
    // time (a 44.1 kHz mono file: the export resamples it).
    const double first = 12.0 / rate, period = 24.0 / rate;
    std::ostringstream expr;
    expr << "if(gte(t," << first << ")*lt(mod(t-" << first << "," << period << "),0.002),0.9,0)";
    ASSERT_EQ(run("ffmpeg -nostdin -v error -y -f lavfi -i \"aevalsrc='" + expr.str() +
                  "':s=44100:d=" + std::to_string(double(sound_frames) / rate) + "\" " +
                  q(dir + "/clicks.wav")),
              0);
}

// When each picture of the file's video stream is shown, and whether it is white.
struct Picture {
    double time;
    bool white;
};

std::vector<Picture> pictures_of(const std::string& file)
{
    std::vector<Picture> pictures;
    std::istringstream times(output_of("ffprobe -v error -select_streams v:0 -show_entries "
                                       "frame=best_effort_timestamp_time -of csv=p=0 " + q(file)));
    const std::string grey = output_of("ffmpeg -nostdin -v error -i " + q(file) +
                                       " -map 0:v:0 -fps_mode passthrough -vf scale=1:1 "
                                       "-f rawvideo -pix_fmt gray -");
    std::string line;
    // A frame with side data has a line of its own for it: left out.
    while (std::getline(times, line) && pictures.size() < grey.size())
        if (!line.empty())
            pictures.push_back({std::atof(line.c_str()), (unsigned char)grey[pictures.size()] > 128});
    return pictures;
}

// The file's sound as 48 kHz mono, and when its first sample is heard.
std::vector<float> sound_of(const std::string& file, double& start)
{
    start = std::atof(output_of("ffprobe -v error -select_streams a:0 -show_entries "
                                "stream=start_time -of csv=p=0 " + q(file))
                          .c_str());
    const std::string raw = output_of("ffmpeg -nostdin -v error -i " + q(file) +
                                      " -map 0:a:0 -ac 1 -ar 48000 -f f32le -");
    std::vector<float> samples(raw.size() / 4);
    std::memcpy(samples.data(), raw.data(), samples.size() * 4);
    return samples;
}

// When each click begins: the first loud sample after a quiet stretch.
std::vector<double> clicks_in(const std::vector<float>& samples, double start)
{
    std::vector<double> clicks;
    long last_loud = -100000;
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::fabs(samples[i]) > 0.3f) {
            if (long(i) - last_loud > 4800)
                clicks.push_back(start + double(i) / 48000);
            last_loud = long(i);
        }
    return clicks;
}

std::vector<double> white_starts(const std::vector<Picture>& pictures)
{
    std::vector<double> starts;
    for (size_t i = 0; i < pictures.size(); ++i)
        if (pictures[i].white && (i == 0 || !pictures[i - 1].white))
            starts.push_back(pictures[i].time);
    return starts;
}

class ConvertSound : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        if (!fs::exists(kConvert))
            GTEST_SKIP() << "zivo-convert not built";
    }
};

TEST_P(ConvertSound, ClicksFallOnTheWhitePicturesInEveryContainer)
{
    const int rate = GetParam();
    const int pairs = 3;
    const int frames = 24 * pairs;
    TempDir tmp;
    // A sound longer than the film (cut at its end) and one shorter (padded
    // with silence); the second starts 24 frames in, so its clicks fall on
    // the second and third white stretches.
    struct Case {
        const char* name;
        int start, sound_frames, clicks;
    };
    for (const Case& c : {Case{"longer", 0, frames + 30, pairs}, Case{"shorter, moved", 24, 40, 2}}) {
        const std::string take = tmp.file(std::string("take_") + (c.start ? "b" : "a"));
        make_take(take, rate, pairs, c.start, c.sound_frames);
        for (const char* ext : {"mp4", "mov", "mkv", "mpg", "avi"}) {
            const std::string film = tmp.file(std::string("film_") + (c.start ? "b." : "a.") + ext);
            const std::string where = std::string(c.name) + ", " + ext + " at " + std::to_string(rate);
            ASSERT_EQ(run(q(kConvert) + " " + q(take) + " " + q(film) + " >/dev/null 2>&1"), 0) << where;
            const std::vector<Picture> pictures = pictures_of(film);
            ASSERT_EQ(int(pictures.size()), frames) << where;
            const std::vector<double> whites = white_starts(pictures);
            ASSERT_EQ(int(whites.size()), pairs) << where;
            double start = 0;
            const std::vector<float> sound = sound_of(film, start);
            const std::vector<double> clicks = clicks_in(sound, start);
            ASSERT_EQ(int(clicks.size()), c.clicks) << where;
            for (size_t k = 0; k < clicks.size(); ++k) {
                const double white = whites[k + size_t(pairs - c.clicks)];
                EXPECT_NEAR(clicks[k], white, 0.001) << where << ", click " << k;
            }
            // The sound lasts the film: one sound packet (at most 1152
            // samples, 24 ms) is the finest a coded track ends on.
            const double film_end = pictures.front().time + double(frames) / rate;
            const double sound_end = start + double(sound.size()) / 48000;
            EXPECT_NEAR(sound_end, film_end, 0.025) << where;
        }
        // Beside a list of pictures: a WAV of the film's length, its clicks
        // at their frames' samples.
        const std::string pictures = tmp.file(std::string("pictures_") + (c.start ? "b" : "a") + ".jpg");
        ASSERT_EQ(run(q(kConvert) + " " + q(take) + " " + q(pictures) + " >/dev/null 2>&1"), 0);
        const std::string wav = pictures.substr(0, pictures.size() - 4) + ".wav";
        ASSERT_TRUE(fs::exists(wav));
        double start = 0;
        const std::vector<float> sound = sound_of(wav, start);
        EXPECT_EQ(long(sound.size()), long(frames) * 48000 / rate) << c.name;
        const std::vector<double> clicks = clicks_in(sound, 0);
        ASSERT_EQ(int(clicks.size()), c.clicks) << c.name;
        for (size_t k = 0; k < clicks.size(); ++k)
            EXPECT_NEAR(clicks[k], (12.0 + 24.0 * double(k + size_t(pairs - c.clicks))) / rate, 0.001);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, ConvertSound, ::testing::Values(24, 12, 25));

TEST(ConvertSoundOptions, SoundAddedLeftOutOrRefused)
{
    if (!fs::exists(kConvert))
        GTEST_SKIP() << "zivo-convert not built";
    TempDir tmp;
    const std::string take = tmp.file("take");
    make_take(take, 24, 1, 0, 24);
    const auto streams = [](const std::string& file) {
        return output_of("ffprobe -v error -show_entries stream=codec_type -of csv=p=0 " + q(file));
    };
    // --no-sound: pictures only, as before sound existed.
    ASSERT_EQ(run(q(kConvert) + " --no-sound " + q(take) + " " + q(tmp.file("a.mp4")) + " >/dev/null 2>&1"), 0);
    EXPECT_EQ(streams(tmp.file("a.mp4")), "video\n");
    // --sound adds one to a plain folder of pictures.
    const std::string pictures = tmp.file("pictures");
    fs::create_directories(pictures);
    fs::copy_file(take + "/take_00001.jpg", pictures + "/a.jpg");
    ASSERT_EQ(run(q(kConvert) + " --sound " + q(take + "/clicks.wav") + " " + q(pictures) + " " +
                  q(tmp.file("b.avi")) + " >/dev/null 2>&1"),
              0);
    EXPECT_EQ(streams(tmp.file("b.avi")), "video\naudio\n");
    EXPECT_EQ(output_of("ffprobe -v error -select_streams a -show_entries stream=codec_name -of csv=p=0 " +
                        q(tmp.file("b.avi"))),
              "pcm_s16le\n");
    // A file that is no sound is refused before anything is written.
    std::ofstream(tmp.file("not.wav")) << "texto";
    EXPECT_NE(run(q(kConvert) + " --sound " + q(tmp.file("not.wav")) + " " + q(take) + " " +
                  q(tmp.file("c.mp4")) + " >/dev/null 2>&1"),
              0);
    EXPECT_FALSE(fs::exists(tmp.file("c.mp4")));
    EXPECT_NE(run(q(kConvert) + " --sound x.wav --no-sound " + q(take) + " " + q(tmp.file("d.mp4")) +
                  " >/dev/null 2>&1"),
              0);
}

}  // namespace
