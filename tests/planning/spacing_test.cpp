// The spacing of a movement's captures, as a table of cases worked out by
// hand from the formulas, and the path's ticks along its curve.
#include "planning/motion_path.h"
#include "planning/spacing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the shares that spacing_share gives each capture, from 0 at the start of a movement to 1
// at its end, and the path functions that place captures on the same scale. The table cases
// compare against shares worked out beforehand, while the loop cases compare neighbouring steps
// with each other. The path cases turn shares into points through path_ticks and measure them
// against the curve from path_curve. The last ones cover the numbering of ticks by capture and the
// way path_set_tick_share turns a formula into a chart.
struct SpacingCase {
    Spacing spacing;
    int i, count;
    double share;
};

TEST(Spacing, SharesOfTheDistanceCoveredAtEachCapture)
{
    const double s = std::sqrt(0.5);  // sin and cos of 45 degrees
    const SpacingCase cases[] = {
        {Spacing::Even, 0, 10, 0.0},
        {Spacing::Even, 3, 10, 3.0 / 9},
        {Spacing::Even, 9, 10, 1.0},
        {Spacing::EaseIn, 0, 3, 0.0},
        {Spacing::EaseIn, 1, 3, 1 - s},  // slow out of the start
        {Spacing::EaseIn, 2, 3, 1.0},
        {Spacing::EaseOut, 1, 3, s},  // slow into the end
        {Spacing::EaseOut, 2, 3, 1.0},
        {Spacing::EaseInOut, 1, 3, 0.5},
        {Spacing::EaseInOut, 1, 4, 0.25},  // (1 - cos 60°) / 2
        {Spacing::EaseInOut, 2, 4, 0.75},
        {Spacing::EaseInOut, 9, 10, 1.0},
        {Spacing::Chart, 1, 3, 0.1},       // chart {0, 0.1, 1}
        {Spacing::Chart, 4, 5, 1.0},       // past the chart's entries: even
        {Spacing::Even, 0, 1, 0.0},        // a movement of one capture
        {Spacing::EaseOut, -5, 10, 0.0},   // clamped
        {Spacing::EaseOut, 50, 10, 1.0},
    };
    for (const SpacingCase& c : cases)
        EXPECT_NEAR(spacing_share(c.spacing, c.i, c.count, {0, 0.1, 1}), c.share, 1e-12)
            << spacing_word(c.spacing) << " " << c.i << "/" << c.count;
    // A chart's shares are clamped into 0..1.
    EXPECT_EQ(spacing_share(Spacing::Chart, 1, 3, {0, 7, 1}), 1.0);
    EXPECT_EQ(spacing_share(Spacing::Chart, 1, 3, {0, -2, 1}), 0.0);
}

TEST(Spacing, EasedSpacingStartsOrEndsWithTheSmallestSteps)
{
    for (int count : {3, 10, 24}) {
        for (int i = 1; i < count; ++i) {
            // The share covered between capture k - 1 and capture k, so k must be at least 1. With
            // count 3, EaseIn gives steps of about 0.293 and then 0.707.
            auto step = [&](Spacing sp, int k) {
                return spacing_share(sp, k, count, {}) - spacing_share(sp, k - 1, count, {});
            };
            EXPECT_GT(step(Spacing::EaseIn, i), 0);
            // The first step has no earlier one to compare with.
            if (i > 1) {
                EXPECT_GT(step(Spacing::EaseIn, i), step(Spacing::EaseIn, i - 1));
                EXPECT_LT(step(Spacing::EaseOut, i), step(Spacing::EaseOut, i - 1));
            }
        }
    }
}

TEST(Spacing, WordsReadBack)
{
    for (int k = 0; k < kSpacingCount; ++k) {
        Spacing back = Spacing::Even;
        ASSERT_TRUE(spacing_from_word(spacing_word(Spacing(k)), &back));
        EXPECT_EQ(int(back), k);
    }
    // Starts as something other than Even, so a failed read that reset its output to the first
    // value would show.
    Spacing s = Spacing::EaseIn;
    EXPECT_FALSE(spacing_from_word("ease", &s));
    EXPECT_EQ(s, Spacing::EaseIn);
}

TEST(MotionPath, TicksOfThreeKeysOnALineLieWhereTheSpacingSays)
{
    MotionPath path;
    path.keys = {{100, 200}, {300, 200}, {500, 200}};
    path.captures = 10;
    for (Spacing spacing : {Spacing::Even, Spacing::EaseIn, Spacing::EaseInOut}) {
        path.spacing = spacing;
        const std::vector<PicturePoint> ticks = path_ticks(path);
        ASSERT_EQ(ticks.size(), 10u);
        for (int i = 0; i < 10; ++i) {
            EXPECT_NEAR(ticks[size_t(i)].x, 100 + 400 * spacing_share(spacing, i, 10, {}), 0.01)
                << spacing_word(spacing) << " tick " << i;
            EXPECT_NEAR(ticks[size_t(i)].y, 200, 1e-9);
        }
    }
}

TEST(MotionPath, CurvePassesThroughEveryKeyAndTicksMeasureAlongIt)
{
    MotionPath path;
    path.keys = {{0, 0}, {100, 100}, {200, 0}, {250, 80}};
    path.captures = 7;
    const std::vector<PicturePoint> curve = path_curve(path.keys, 10);
    // Four keys make three spans of 10 points each, plus the closing point: 3 * 10 + 1 = 31. Key k
    // is therefore at index k * 10.
    ASSERT_EQ(curve.size(), 31u);
    for (size_t k = 0; k < path.keys.size(); ++k) {
        EXPECT_NEAR(curve[k * 10].x, path.keys[k].x, 1e-9);
        EXPECT_NEAR(curve[k * 10].y, path.keys[k].y, 1e-9);
    }
    const std::vector<PicturePoint> ticks = path_ticks(path);
    EXPECT_NEAR(ticks.front().x, 0, 1e-9);
    EXPECT_NEAR(ticks.back().x, 250, 1e-9);
    EXPECT_NEAR(ticks.back().y, 80, 1e-9);
    // Even spacing: equal lengths of curve between ticks, measured finely.
    const std::vector<PicturePoint> fine = path_curve(path.keys);
    // Seven captures have six steps between them, so tick i should lie i / 6 of the way along the
    // curve.
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(polyline_share_near(fine, ticks[size_t(i)]), i / 6.0, 1e-6);
}

TEST(MotionPath, ATickIsTiedToACaptureNumber)
{
    MotionPath path;
    path.keys = {{0, 0}, {90, 0}};
    path.captures = 10;
    path.first_capture = 5;
    // Ten captures starting at 5 cover numbers 5 to 14, which map to ticks 0 to 9; a number on
    // either side gives -1.
    EXPECT_EQ(path_tick_of_capture(path, 4), -1);
    EXPECT_EQ(path_tick_of_capture(path, 5), 0);
    EXPECT_EQ(path_tick_of_capture(path, 14), 9);
    EXPECT_EQ(path_tick_of_capture(path, 15), -1);
}

TEST(MotionPath, DraggingATickMakesAChartOfTheSharesItHad)
{
    MotionPath path;
    path.keys = {{0, 0}, {90, 0}};
    path.captures = 4;
    path.spacing = Spacing::EaseInOut;
    // EaseInOut over 4 captures has the shares 0, 0.25, 0.75 and 1. Setting tick 2 stores these in
    // the chart with 0.75 replaced by 0.9, so the other ticks stay where they were.
    path_set_tick_share(&path, 2, 0.9);
    EXPECT_EQ(path.spacing, Spacing::Chart);
    ASSERT_EQ(path.chart.size(), 4u);
    EXPECT_NEAR(path.chart[1], 0.25, 1e-12);
    EXPECT_EQ(path.chart[2], 0.9);
    // The path is 90 long, so a share of 0.9 puts the tick at x = 81.
    EXPECT_NEAR(path_ticks(path)[2].x, 81, 1e-9);
    path_set_tick_share(&path, 7, 0.5);  // no such tick: nothing changes
    EXPECT_EQ(path.chart[2], 0.9);
}

}  // namespace
