// What the output gives the device for a cue, and where its clock says the
// sound is: checked on the samples, without a device.
#include "sound_output/sound_cue.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// A sound whose sample i holds i on the left and -i on the right.
std::shared_ptr<const SoundPcm> ramp(int samples)
{
    auto pcm = std::make_shared<SoundPcm>(size_t(samples) * 2);
    for (int i = 0; i < samples; ++i) {
        (*pcm)[size_t(2 * i)] = int16_t(i);
        (*pcm)[size_t(2 * i + 1)] = int16_t(-i);
    }
    return pcm;
}

// The film samples of the sound as `cue` plays them from `position`: the
// sound's sample number where it sounds, -1 for silence.
std::vector<int> heard_samples(const SoundCue& cue, int64_t position, int samples)
{
    std::vector<int16_t> out(size_t(samples) * 2, 12345);
    sound_cue_fill(cue, position, out.data(), samples);
    std::vector<int> got;
    for (int i = 0; i < samples; ++i) {
        EXPECT_EQ(out[size_t(2 * i)], -out[size_t(2 * i + 1)]) << "stereo as given";
        got.push_back(out[size_t(2 * i)] == 0 ? -1 : out[size_t(2 * i)]);
    }
    return got;
}

// Which frame a sample falls in and where a frame begins, at every rate a
// take has, with the sound moved before and after the first picture.
TEST(SoundCue, FramesAndSamplesMeetAtEveryRate)
{
    struct Case {
        int rate;
        int64_t per_frame;
    };
    for (const Case& c : {Case{12, 4000}, Case{15, 3200}, Case{24, 2000}, Case{25, 1920},
                          Case{30, 1600}}) {
        SCOPED_TRACE(c.rate);
        for (int64_t frame : {-7, -1, 0, 1, 2, 3, 1000}) {
            const int64_t first = sound_sample_of_frame(frame, c.rate);
            EXPECT_EQ(frame * c.per_frame, first);
            EXPECT_EQ(frame, sound_frame_of_sample(first, c.rate));
            EXPECT_EQ(frame, sound_frame_of_sample(first + c.per_frame - 1, c.rate));
            EXPECT_EQ(frame - 1, sound_frame_of_sample(first - 1, c.rate));
        }
    }
}

struct FillCase {
    const char* name;
    int64_t offset, from, until;
    int64_t position;
    std::vector<int> expected;
};

TEST(SoundCue, FillPlaysTheFilmsSamplesOfTheSound)
{
    const auto pcm = ramp(100);
    const std::vector<FillCase> cases = {
        {"from the sound's start", 0, 0, -1, 0, {-1, 1, 2, 3, 4}},
        {"the sound starts 3 samples into the film", 3, 0, -1, 0, {-1, -1, -1, -1, 1}},
        {"the sound starts before the film: its beginning is cut", -40, 0, -1, 0, {40, 41, 42, 43, 44}},
        {"from the middle", 10, 20, -1, 20, {10, 11, 12, 13, 14}},
        {"nothing before `from`", 0, 22, -1, 20, {-1, -1, 22, 23, 24}},
        {"silence from `until` on", 0, 0, 52, 50, {50, 51, -1, -1, -1}},
        {"silence past the sound's end", 0, 0, -1, 98, {98, 99, -1, -1, -1}},
        {"a sound moved past its whole length", 500, 0, -1, 100, {-1, -1, -1, -1, -1}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        SoundCue cue{pcm, c.offset, c.from, c.until, false};
        EXPECT_EQ(c.expected, heard_samples(cue, c.position, 5));
    }
    SoundCue none;
    EXPECT_EQ(std::vector<int>(3, -1), heard_samples(none, 0, 3)) << "no sound: silence";
}

// A frame's slice, as stepping plays it: full loudness inside, faded over
// its first and last millisecond, nothing outside.
TEST(SoundCue, ASliceIsCutCleanly)
{
    auto pcm = std::make_shared<SoundPcm>(size_t(10000) * 2, int16_t(10000));
    const int64_t from = 2000, until = 4000;  // frame 1 at 24/s
    SoundCue cue{pcm, 0, from, until, true};
    std::vector<int16_t> out(size_t(6000) * 2);
    sound_cue_fill(cue, 0, out.data(), 6000);
    auto left = [&](int64_t i) { return int(out[size_t(2 * i)]); };
    EXPECT_EQ(0, left(from - 1));
    EXPECT_EQ(0, left(from));
    for (int64_t i = from + 1; i < from + kCutFadeSamples; ++i)
        EXPECT_LT(left(i - 1), left(i)) << "fading in at " << i;
    for (int64_t i = from + kCutFadeSamples; i < until - kCutFadeSamples; ++i)
        ASSERT_EQ(10000, left(i)) << i;
    for (int64_t i = until - kCutFadeSamples; i < until; ++i)
        EXPECT_GT(left(i - 1), left(i)) << "fading out at " << i;
    EXPECT_EQ(0, left(until - 1));
    for (int64_t i = until; i < 6000; ++i)
        ASSERT_EQ(0, left(i)) << i;
}

// The clock: the buffer's first sample less the device's latency, moving
// with time within the buffer, never before where the cue started.
TEST(SoundCue, HeardIsTheBufferLessTheLatency)
{
    struct Case {
        int64_t from, start;
        int samples, latency;
        int64_t elapsed_us, expected;
    };
    for (const Case& c : {
             Case{0, 0, 512, 512, 0, 0},            // first buffer: still the start
             Case{0, 5120, 512, 512, 0, 4608},
             Case{0, 5120, 512, 512, 5000, 4848},   // 5 ms later: 240 samples on
             Case{0, 5120, 512, 512, 90000, 5120},  // no further than the buffer
             Case{4000, 4000, 512, 512, 1000, 4000},
             Case{4000, 4512, 512, 512, -5, 4000},
         }) {
        EXPECT_EQ(c.expected, sound_heard_at(c.from, c.start, c.samples, c.latency, c.elapsed_us))
            << c.start << " after " << c.elapsed_us;
    }
}

}  // namespace
