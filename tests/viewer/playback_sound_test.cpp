// Playback led by a sound: a fake sound whose clock the test moves, and a
// wall clock that runs at another pace, so that a picture shown by the
// wall clock instead of the sound is seen at once. On every pass the
// capture on screen must be the one whose real frames hold the sound's
// position, at 12, 24, 25 and 30 frames a second, with holds of 2 and 3.
#include "viewer/playback_clock.h"
#include "viewer_fixture.h"

#include <functional>

namespace {

constexpr int64_t kRate = 48000;  // sound samples a second

class FakeSound : public PlaybackSound {
public:
    bool start(int64_t frame, int rate) override
    {
        starts.push_back(frame);
        if (!heard)
            return false;
        sample = frame * kRate / rate;
        return true;
    }
    int64_t heard_us() override { return lost ? -1 : sample * 1000000 / kRate; }
    void stop() override { ++stops; }

    bool heard = true;
    bool lost = false;
    int64_t sample = 0;
    std::vector<int64_t> starts;
    int stops = 0;
};

namespace fake {
int64_t now = 0;
FakeSound* sound = nullptr;
ImageViewer* viewer = nullptr;
std::function<void()> on_pass;
int passes = 0;

int64_t clock_now()
{
    return now;
}

void events()
{
    if (++passes > 100000)
        viewer->stop();  // a broken loop fails, it does not hang
    if (on_pass)
        on_pass();
}
}  // namespace fake

class PlaybackSoundTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        fake::now = 0;
        fake::passes = 0;
        fake::sound = &sound;
        fake::viewer = viewer.get();
        fake::on_pass = nullptr;
        viewer->sound = &sound;
        playback_set_clock(fake::clock_now);
        playback_set_events(fake::events);
    }

    void TearDown() override
    {
        playback_set_clock(nullptr);
        playback_set_events(nullptr);
        fake::on_pass = nullptr;
    }

    // The capture (from 1) whose real frames hold `frame`, for `holds`.
    static int capture_at(const std::vector<int>& holds, int64_t frame)
    {
        int64_t end = 0;
        for (size_t i = 0; i < holds.size(); ++i) {
            end += holds[i];
            if (frame < end)
                return int(i) + 1;
        }
        return int(holds.size());
    }

    static int64_t first_frame(const std::vector<int>& holds, int capture)
    {
        int64_t f = 0;
        for (int i = 0; i < capture - 1; ++i)
            f += holds[size_t(i)];
        return f;
    }

    FakeSound sound;
};

struct SyncCase {
    int rate;
    std::vector<int> holds;
    int first;         // capture played from
    int64_t step;      // sound samples a pass
};

TEST_F(PlaybackSoundTest, ThePictureShownIsTheOneTheSoundIsAt)
{
    const std::vector<SyncCase> cases = {
        {12, {1, 2, 3, 1, 2, 3, 1}, 1, 480},
        {24, {2, 2, 3, 1, 3, 2}, 1, 480},
        {25, {3, 1, 2, 2, 3}, 2, 700},
        {30, {2, 3, 2, 1, 1, 3}, 3, 333},
        // A pass for more than a frame: captures in between are dropped.
        {24, {1, 1, 1, 2, 1, 1, 1, 3, 1}, 1, 5000},
        {12, {2, 3, 2, 3}, 1, 9000},
    };
    for (const SyncCase& c : cases) {
        SCOPED_TRACE("rate " + std::to_string(c.rate) + " step " + std::to_string(c.step));
        imglist_clear(anim());
        add(std::string(c.holds.size(), 'x'), c.holds);
        viewer->frame_rate = c.rate;
        imglist_go_to_frame(anim(), c.first);
        sound = FakeSound();
        std::vector<int> shown;
        int wrong = 0;
        fake::on_pass = [&] {
            const int fnum = imglist_getCurrentFnum(anim());
            const int64_t frame = sound.sample * c.rate / kRate;
            if (fnum != capture_at(c.holds, frame))
                ++wrong;
            if (shown.empty() || shown.back() != fnum)
                shown.push_back(fnum);
            sound.sample += c.step;
            fake::now += 3 * c.step * 1000000 / kRate;  // the wall clock runs three times faster
        };
        viewer->playInRange(c.first, int(c.holds.size()));
        EXPECT_EQ(0, wrong);
        EXPECT_EQ(std::vector<int64_t>{first_frame(c.holds, c.first)}, sound.starts);
        EXPECT_EQ(1, sound.stops);
        EXPECT_EQ(c.first, shown.front());
        EXPECT_EQ(int(c.holds.size()), imglist_getCurrentFnum(anim()));
    }
}

// Until the device takes the first buffer the sound stays where it starts:
// the first picture waits for it, whatever the wall clock says.
TEST_F(PlaybackSoundTest, PicturesWaitForTheSoundToStart)
{
    viewer->frame_rate = 24;
    add("abc", {1, 1, 1});
    imglist_rew(anim());
    fake::on_pass = [&] {
        fake::now += 50000;  // more than a frame each pass
        if (fake::passes > 20)
            sound.sample += 500;
        if (fake::passes == 20) {
            EXPECT_EQ(1, imglist_getCurrentFnum(anim()));
        }
    };
    viewer->play();
    EXPECT_GE(fake::passes, 20 + 2 * 2000 / 500);
}

TEST_F(PlaybackSoundTest, LoopStartsTheSoundAgainAtTheRangesFirstFrame)
{
    viewer->frame_rate = 12;
    add("abcde", {2, 3, 1, 2, 2});
    viewer->loop = 1;
    fake::on_pass = [&] {
        sound.sample += 1000;
        if (sound.starts.size() == 3)
            viewer->stop();
    };
    viewer->playInRange(2, 4);
    // Captures 2 to 4 start on real frame 2 each time.
    EXPECT_EQ((std::vector<int64_t>{2, 2, 2}), sound.starts);
    EXPECT_EQ(1, sound.stops);
}

// No sound heard (none decoded, no device): the wall clock leads as
// always; a sound lost mid-play hands over where it was, no jump back.
TEST_F(PlaybackSoundTest, WithoutASoundHeardTheWallClockLeads)
{
    viewer->frame_rate = 25;
    add("abcd", {1, 1, 1, 1});
    imglist_rew(anim());
    sound.heard = false;
    fake::on_pass = [&] { fake::now += 1000; };
    viewer->play();
    EXPECT_EQ(161, fake::passes) << "4 frames at 25/s by a 1 ms clock, and the last pass";
    EXPECT_EQ(0, sound.stops) << "a sound not heard is not stopped";

    sound = FakeSound();
    fake::passes = 0;
    imglist_rew(anim());
    std::vector<int> shown;
    fake::on_pass = [&] {
        shown.push_back(imglist_getCurrentFnum(anim()));
        fake::now += 1000;
        sound.sample += 48;
        if (fake::passes == 60)
            sound.lost = true;  // at 60 ms: capture 2
    };
    viewer->play();
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_LE(shown[i - 1], shown[i]) << "pass " << i;
    // The wall clock takes over from the last time heard, a pass before.
    EXPECT_EQ(162, fake::passes) << "the lost sound's time was kept";
}

}  // namespace
