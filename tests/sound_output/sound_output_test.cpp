// The output through SDL2's own drivers: the disk driver writes what the
// device was given into a file, so the samples and the clock can be set
// against it; a driver that does not exist is a machine without sound.
#include "sound_output/sound_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t)
{
    return std::chrono::duration<double>(Clock::now() - t).count();
}

bool wait_state(const SoundOutput& out, SoundOutput::State want, double seconds)
{
    const auto t0 = Clock::now();
    while (out.state() != want && seconds_since(t0) < seconds)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return out.state() == want;
}

std::vector<int16_t> read_raw(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    if (!samples.empty())
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

TEST(SoundOutput, TheDiskDriverGetsTheCueAndTheClockNeverLeadsIt)
{
    char dir[] = "/tmp/zivo-sound-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    const std::string raw = std::string(dir) + "/out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    SoundOutput out;
    const auto t0 = Clock::now();
    out.open();
    EXPECT_LT(seconds_since(t0), 0.05) << "opening goes on off the caller's thread";
    ASSERT_TRUE(wait_state(out, SoundOutput::State::Ready, 10)) << out.problem();
    EXPECT_EQ(-1, out.heard()) << "nothing plays yet";

    // Sample i of the sound is i + 1 on the left, -(i + 1) on the right.
    const int length = 24000;
    auto pcm = std::make_shared<SoundPcm>(size_t(length) * 2);
    for (int i = 0; i < length; ++i) {
        (*pcm)[size_t(2 * i)] = int16_t(i + 1);
        (*pcm)[size_t(2 * i + 1)] = int16_t(-(i + 1));
    }
    // The film from its sample 3000; the sound starts on film sample 1000.
    const int64_t from = 3000, offset = 1000;
    ASSERT_TRUE(out.play(SoundCue{pcm, offset, from, -1, false}));
    int64_t last = from;
    const auto played = Clock::now();
    int64_t heard = 0;
    while ((heard = out.heard()) < from + 16000 && seconds_since(played) < 10) {
        EXPECT_GE(heard, last) << "the clock never goes back";
        last = heard;
        // What the device has been given so far, from the cue's first sample.
        const std::vector<int16_t> got = read_raw(raw);
        size_t first = 0;
        while (first < got.size() && got[first] == 0)
            first += 2;
        const int64_t given = int64_t(got.size() - first) / 2;
        EXPECT_LE(heard - from, given + 512) << "the clock leads what the device was given";
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    EXPECT_GE(heard, from + 16000) << "the clock did not move";
    out.stop();
    EXPECT_EQ(-1, out.heard());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    const std::vector<int16_t> got = read_raw(raw);
    size_t first = 0;
    while (first < got.size() && got[first] == 0)
        first += 2;
    ASSERT_LT(first, got.size()) << "no sound was written";
    // The first sample heard is the sound's sample from - offset, and the
    // sound goes on whole, in order, until it was stopped.
    const int expected_first = int(from - offset);
    EXPECT_EQ(expected_first + 1, got[first]);
    size_t i = first;
    int n = expected_first;
    while (i + 1 < got.size() && got[i] != 0) {
        ASSERT_EQ(n + 1, got[i]) << "at " << i;
        ASSERT_EQ(-(n + 1), got[i + 1]);
        i += 2;
        ++n;
    }
    EXPECT_GE(n, expected_first + 16000);
    for (; i < got.size(); ++i)
        ASSERT_EQ(0, got[i]) << "silence after stop";
    std::remove(raw.c_str());
    rmdir(dir);
}

// The window's calls never wait on the device, whatever they come in
// between its buffers: a device that takes a buffer only every 400 ms (the
// disk driver paced so), and thousands of random plays, stops and looks at
// the clock, each timed. The clock keeps its rules all along: -1 when
// stopped, never before a cue's start, never going back within a cue.
TEST(SoundOutput, CallsNeverWaitOnTheDevice)
{
    char dir[] = "/tmp/zivo-sound-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    const std::string raw = std::string(dir) + "/slow.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "400", 1);
    SoundOutput out;
    out.open();
    ASSERT_TRUE(wait_state(out, SoundOutput::State::Ready, 10)) << out.problem();
    unsetenv("SDL_DISKAUDIODELAY");

    auto pcm = std::make_shared<SoundPcm>(size_t(48000) * 2, int16_t(100));
    unsigned seed = 23;
    auto next = [&](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    double longest = 0;
    bool playing = false;
    int64_t from = 0, last = 0;
    const auto t0 = Clock::now();
    for (int i = 0; i < 4000 && seconds_since(t0) < 20; ++i) {
        const unsigned op = next(10);
        const auto before = Clock::now();
        if (op == 0) {
            from = int64_t(next(100000)) - 20000;
            SoundCue cue{pcm, int64_t(next(4000)) - 2000, from, next(2) ? from + 2000 : -1,
                         next(2) == 1};
            ASSERT_TRUE(out.play(cue));
            playing = true;
            last = from;
        } else if (op == 1) {
            out.stop();
            playing = false;
        } else {
            const int64_t heard = out.heard();
            if (!playing) {
                ASSERT_EQ(-1, heard) << "step " << i;
            } else {
                ASSERT_GE(heard, from) << "step " << i;
                ASSERT_GE(heard, last) << "step " << i;
                last = heard;
            }
        }
        longest = std::max(longest, seconds_since(before));
        if (next(50) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(next(30)));
    }
    EXPECT_LT(longest, 0.1) << "a call waited on the device";
    std::remove(raw.c_str());
    rmdir(dir);
}

// No device: said once, in Portuguese, and every call returns at once.
TEST(SoundOutputDeathTest, NoDeviceIsSaidAndNothingWaits)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "nenhum_driver", 1);
            SoundOutput out;
            out.open();
            if (!wait_state(out, SoundOutput::State::Failed, 10))
                std::exit(2);
            if (out.problem().find("Sem saída de som") != 0)
                std::exit(3);
            auto pcm = std::make_shared<SoundPcm>(200, int16_t(5));
            if (out.play(SoundCue{pcm, 0, 0, -1, false}) || out.heard() != -1)
                std::exit(4);
            out.stop();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
