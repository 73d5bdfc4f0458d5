// The playback loops driven by a fake clock: each pass of the loop (one
// redraw request and one round of event processing) is recorded with the
// fake time and the capture then current, and then time moves on.
#include "viewer/playback_clock.h"
#include "viewer_fixture.h"

#include <functional>
#include <utility>

namespace {

struct Pass {
    int64_t time;
    int fnum;
};

// What was on screen from `from` until `to` (microseconds of fake time).
struct Shown {
    int fnum;
    int64_t from;
    int64_t to;
};

bool operator==(const Shown& a, const Shown& b)
{
    return a.fnum == b.fnum && a.from == b.from && a.to == b.to;
}

std::ostream& operator<<(std::ostream& os, const Shown& r)
{
    return os << "{" << r.fnum << ", " << r.from << ".." << r.to << "}";
}

namespace fake {
int64_t now = 0;
int64_t step = 1000;  // one pass lasts 1 ms
std::vector<Pass> passes;
std::function<void()> on_pass;
ImageViewer* viewer = nullptr;

int64_t clock_now()
{
    return now;
}

void events()
{
    passes.push_back({now, imglist_getCurrentFnum(viewer->anim_list)});
    // A broken loop must fail the test, not hang it.
    if (passes.size() > 200000)
        viewer->stop();
    if (on_pass)
        on_pass();
    now += step;
}
}  // namespace fake

class PlaybackTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        fake::now = 0;
        fake::step = 1000;
        fake::passes.clear();
        fake::on_pass = nullptr;
        fake::viewer = viewer.get();
        playback_set_clock(fake::clock_now);
        playback_set_events(fake::events);
    }

    void TearDown() override
    {
        playback_set_clock(nullptr);
        playback_set_events(nullptr);
        fake::on_pass = nullptr;
    }

    // Call `action` once, on the first pass at or after time t.
    static void at(int64_t t, std::function<void()> action)
    {
        auto done = std::make_shared<bool>(false);
        auto previous = fake::on_pass;
        fake::on_pass = [=] {
            if (previous)
                previous();
            if (!*done && fake::now >= t) {
                *done = true;
                action();
            }
        };
    }

    // Consecutive passes on one capture, merged; the last run ends with the
    // last pass (the one on which playback ended).
    static std::vector<Shown> runs()
    {
        std::vector<Shown> out;
        for (const Pass& p : fake::passes) {
            if (!out.empty() && out.back().fnum == p.fnum) {
                out.back().to = p.time;
                continue;
            }
            if (!out.empty())
                out.back().to = p.time;
            out.push_back({p.fnum, p.time, p.time});
        }
        return out;
    }
};

// One real frame lasts 1/30 s, as in the exported film: capture k of
// duration 1 ends 33 333, 66 666, 100 000, ... microseconds after the first
// began. The loop passes once a millisecond, so a capture changes on the
// first pass at or after its end: at 34, 67, 100, 134, 167, 200 ms.
constexpr int64_t ms = 1000;

struct TimingCase {
    const char* name;
    std::vector<int> durations;
    int start_fnum;
    std::vector<Shown> expected;
};

TEST_F(PlaybackTest, CapturesStayOnScreenForTheirDurations)
{
    const std::vector<TimingCase> cases = {
        {"durations 1,2,1 from the start", {1, 2, 1}, 1,
         {{1, 0, 34 * ms}, {2, 34 * ms, 100 * ms}, {3, 100 * ms, 134 * ms}}},
        {"from the fifth of ten: nothing waits for the first four",
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 5,
         {{5, 0, 34 * ms}, {6, 34 * ms, 67 * ms}, {7, 67 * ms, 100 * ms},
          {8, 100 * ms, 134 * ms}, {9, 134 * ms, 167 * ms}, {10, 167 * ms, 200 * ms}}},
        {"from the last capture", {2, 1}, 2, {{2, 0, 34 * ms}}},
        {"thirty real frames last one second", {30, 1}, 1,
         {{1, 0, 1000 * ms}, {2, 1000 * ms, 1034 * ms}}},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        imglist_clear(anim());
        add(std::string(c.durations.size(), 'x'), c.durations);
        imglist_go_to_frame(anim(), c.start_fnum);
        fake::now = 0;
        fake::passes.clear();
        viewer->play();
        EXPECT_EQ(c.expected, runs());
        EXPECT_EQ(0, viewer->playing);
        EXPECT_EQ(static_cast<int>(c.durations.size()), imglist_getCurrentFnum(anim()))
            << "the last capture stays current";
    }
}

TEST_F(PlaybackTest, LongCapturesKeepTheirTimeBeyond32Bits)
{
    // 80,000 real frames last 44 min 26.7 s: 2.67e9 microseconds, more than
    // a signed 32-bit count holds; a pass a minute sees the end at 45 min,
    // by when the short second capture is over too: playback ends there.
    add("ab", {80000, 1});
    imglist_rew(anim());
    fake::now = int64_t{5} << 32;  // a clock reading far beyond 32 bits
    const int64_t t0 = fake::now;
    fake::step = 60 * 1000 * ms;  // one pass a minute
    viewer->play();
    const int64_t end = 2700 * 1000 * ms;
    const std::vector<Shown> expected = {{1, t0, t0 + end}, {2, t0 + end, t0 + end}};
    EXPECT_EQ(expected, runs());
}

TEST_F(PlaybackTest, LoopRewindsAndRestartsTheTiming)
{
    add("abc", {1, 2, 1});
    imglist_rew(anim());
    viewer->loop = 1;
    at(200 * ms, [&] { viewer->stop(); });
    viewer->play();
    const std::vector<Shown> expected = {{1, 0, 34 * ms},          {2, 34 * ms, 100 * ms},
                                       {3, 100 * ms, 134 * ms},  {1, 134 * ms, 168 * ms},
                                       {2, 168 * ms, 200 * ms}};
    EXPECT_EQ(expected, runs());
    EXPECT_EQ(0, viewer->playing);
}

TEST_F(PlaybackTest, LatePassSkipsOverdueCaptures)
{
    add_numbered(10);
    imglist_rew(anim());
    // Drawing stalls for 100 ms while the first capture is shown: by then the
    // second and third are overdue and must not be shown at all.
    at(10 * ms, [] { fake::now += 100 * ms; });
    viewer->play();
    const std::vector<Shown> r = runs();
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ((Shown{1, 0, 111 * ms}), r[0]);
    EXPECT_EQ((Shown{4, 111 * ms, 134 * ms}), r[1]);
    EXPECT_EQ((Shown{5, 134 * ms, 167 * ms}), r[2]) << "the schedule is kept after the jump";
    for (const Pass& p : fake::passes)
        EXPECT_TRUE(p.fnum != 2 && p.fnum != 3) << "capture " << p.fnum << " shown late";
}

TEST_F(PlaybackTest, StopFromInsideEndsTheLoopAfterThatPass)
{
    add_numbered(10);
    imglist_rew(anim());
    at(45 * ms, [&] {
        EXPECT_EQ(1, viewer->playing);
        viewer->stop();
    });
    viewer->play();
    EXPECT_EQ(0, viewer->playing);
    ASSERT_FALSE(fake::passes.empty());
    EXPECT_EQ(45 * ms, fake::passes.back().time);
    EXPECT_EQ(2, imglist_getCurrentFnum(anim()));
}

TEST_F(PlaybackTest, NestedPlayRestartsTimingAndOneStopEndsBoth)
{
    add_numbered(10);
    imglist_rew(anim());
    int nested_returned = 0;
    at(45 * ms, [&] {
        viewer->play();  // pressing play again while playing
        ++nested_returned;
    });
    at(150 * ms, [&] { viewer->stop(); });
    viewer->play();

    EXPECT_EQ(1, nested_returned);
    EXPECT_EQ(0, viewer->playing);
    // The nested loop shows capture 2 for its full 1/30 s from 45 ms on.
    const std::vector<Shown> expected = {{1, 0, 34 * ms},          {2, 34 * ms, 79 * ms},
                                       {3, 79 * ms, 112 * ms},   {4, 112 * ms, 145 * ms},
                                       {5, 145 * ms, 150 * ms}};
    EXPECT_EQ(expected, runs());
    // The pass that stopped was the last one: the outer loop made none after it.
    EXPECT_EQ(150 * ms, fake::passes.back().time);
    EXPECT_EQ(149 * ms, fake::passes[fake::passes.size() - 2].time);
}

TEST_F(PlaybackTest, EmptyAnimationReturnsAtOnce)
{
    viewer->play();
    EXPECT_EQ(0, viewer->playing);
    EXPECT_TRUE(fake::passes.empty());
    viewer->playInRange(1, 3);
    EXPECT_EQ(0, viewer->playing);
    EXPECT_TRUE(fake::passes.empty());
}

TEST_F(PlaybackTest, ClearingTheListDuringPlaybackEndsIt)
{
    add_numbered(5);
    imglist_rew(anim());
    at(40 * ms, [&] { imglist_clear(anim()); });
    viewer->play();
    EXPECT_EQ(0, viewer->playing);
    EXPECT_EQ(40 * ms, fake::passes.back().time);
}

struct RangeCase {
    const char* name;
    int start_fnum;  // where the list is before the call
    int first;
    int last;
    std::vector<Shown> expected;
    int final_fnum;
};

TEST_F(PlaybackTest, PlayInRangeShowsFirstToLast)
{
    const std::vector<RangeCase> cases = {
        {"3..5 of ten", 10, 3, 5,
         {{3, 0, 34 * ms}, {4, 34 * ms, 67 * ms}, {5, 67 * ms, 100 * ms}}, 5},
        {"unknown first starts where the list was", 7, 42, 9,
         {{7, 0, 34 * ms}, {8, 34 * ms, 67 * ms}, {9, 67 * ms, 100 * ms}}, 9},
        {"last beyond the end stops at the end", 1, 9, 99,
         {{9, 0, 34 * ms}, {10, 34 * ms, 67 * ms}}, 10},
    };
    add_numbered(10);
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        imglist_go_to_frame(anim(), c.start_fnum);
        fake::now = 0;
        fake::passes.clear();
        viewer->playInRange(c.first, c.last);
        EXPECT_EQ(c.expected, runs());
        EXPECT_EQ(c.final_fnum, imglist_getCurrentFnum(anim()));
        EXPECT_EQ(0, viewer->playing);
    }
}

TEST_F(PlaybackTest, PlayInRangeWithLoopRepeatsTheRange)
{
    add_numbered(10);
    viewer->loop = 1;
    at(210 * ms, [&] { viewer->stop(); });
    viewer->playInRange(3, 5);
    const std::vector<Shown> expected = {
        {3, 0, 34 * ms},          {4, 34 * ms, 67 * ms},    {5, 67 * ms, 100 * ms},
        {3, 100 * ms, 134 * ms},  {4, 134 * ms, 167 * ms},  {5, 167 * ms, 200 * ms},
        {3, 200 * ms, 210 * ms}};
    EXPECT_EQ(expected, runs());
    EXPECT_EQ(0, viewer->playing);
}

}  // namespace
