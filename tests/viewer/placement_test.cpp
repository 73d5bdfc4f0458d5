// Scale and placement of frames in the view, and the widget's start-up.
#include "viewer/placement.h"
#include "viewer_fixture.h"

#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace {

// Pixels a zoomed glDrawPixels rectangle covers: those whose centres lie
// inside it. Columns count from the left, rows from the bottom (GL).
struct Span {
    int lo;
    int hi;
};

// EXPECT_EQ compares spans with this operator and prints them with the one below when they differ.
bool operator==(const Span& a, const Span& b)
{
    return a.lo == b.lo && a.hi == b.hi;
}

std::ostream& operator<<(std::ostream& os, const Span& s)
{
    return os << s.lo << ".." << s.hi;
}

// The range is half open: a centre exactly on `from` counts, one exactly on `to` does not. From
// 57.33 to 544 gives ceil(56.83) = 57 and ceil(543.5) - 1 = 543. An interval holding no centre
// gives hi = lo - 1.
Span centres_inside(double from, double to)
{
    return {static_cast<int>(std::ceil(from - 0.5)), static_cast<int>(std::ceil(to - 0.5)) - 1};
}

struct PlacementCase {
    const char* name;
    int view_w, view_h;
    double scale;
    int x, y;
    Span columns, rows;
};

TEST(Placement, FramesFillTheLetterboxedArea)
{
    // All with 720x480 frames.
    const std::vector<PlacementCase> cases = {
        {"equal: covers the view exactly", 720, 480, 1.0, 0, 480, {0, 719}, {0, 479}},
        {"1280x800: 1.5 is not above 1.6", 1280, 800, 800.0 / 480, 40, 800, {40, 1239}, {0, 799}},
        {"relatively wider view", 1000, 480, 1.0, 140, 480, {140, 859}, {0, 479}},
        {"relatively taller view", 720, 600, 1.0, 0, 540, {0, 719}, {60, 539}},
        {"smaller and taller", 360, 480, 0.5, 0, 360, {0, 359}, {120, 359}},
        {"fractional area", 730, 600, 730.0 / 720, 0, 544, {0, 729}, {57, 543}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The smaller of the two ratios wins, so the whole frame fits. For 1280x800 they are 1.78
        // and 1.67; the frame becomes 1200 wide and the 80 columns left over make margins of 40.
        const double s = viewer_fit_scale(720, 480, c.view_w, c.view_h);
        EXPECT_DOUBLE_EQ(c.scale, s);
        const ViewerPlacement p = viewer_placement(c.view_w, c.view_h, 720, 480, s);
        EXPECT_EQ(c.x, p.raster_x);
        EXPECT_EQ(c.y, p.raster_y);
        EXPECT_DOUBLE_EQ(s, p.zoom);
        EXPECT_EQ(c.columns, centres_inside(p.raster_x, p.raster_x + 720 * p.zoom));
        // Zoom (s, -s): the first stored row is the top one, just below y.
        EXPECT_EQ(c.rows, centres_inside(p.raster_y - 480 * p.zoom, p.raster_y));
    }
}

TEST(Placement, TopAndLastFrameRowsLandOnTheViewEdges)
{
    // At zoom 1 each frame row is one pixel high, so an error of a single row in raster_y would
    // move both spans.
    const ViewerPlacement p = viewer_placement(720, 480, 720, 480, 1.0);
    EXPECT_EQ((Span{479, 479}), centres_inside(p.raster_y - p.zoom, p.raster_y))
        << "the frame's top row is the view's top row";
    EXPECT_EQ((Span{0, 0}), centres_inside(p.raster_y - 480 * p.zoom, p.raster_y - 479 * p.zoom))
        << "the frame's last row is the view's bottom row";
}

TEST_F(ViewerTest, InitializeMakesListsAndScalesForTheWidget)
{
    // A viewer of its own, because the one made by the fixture is already initialized, with frames
    // of 4x2.
    auto v = std::make_unique<ImageViewer>(0, 0, 1280, 800);
    EXPECT_EQ(0, v->live);
    EXPECT_EQ(0, v->playing);
    v->mode = 1;
    ASSERT_EQ(1, v->initialize(720, 480));
    ASSERT_NE(nullptr, v->anim_list);
    ASSERT_NE(nullptr, v->clip_list);
    ASSERT_NE(nullptr, v->live_frame);
    EXPECT_EQ(720, v->anim_list->width);
    EXPECT_EQ(480, v->clip_list->height);
    EXPECT_EQ(720, v->live_frame->GetWidth());
    EXPECT_TRUE(imglist_isempty(v->anim_list));
    EXPECT_DOUBLE_EQ(800.0 / 480, v->c_scale);

    // Resizing has to work out the scale again. 720x600 gives min(1, 1.25) = 1, and 360x480 gives
    // min(0.5, 1) = 0.5.
    v->resize(0, 0, 720, 600);
    EXPECT_DOUBLE_EQ(1.0, v->c_scale);
    v->resize(0, 0, 360, 480);
    EXPECT_DOUBLE_EQ(0.5, v->c_scale);
}

TEST_F(ViewerTest, CameraModeWithoutACameraStaysInMemoryMode)
{
    auto v = std::make_unique<ImageViewer>(0, 0, 1280, 800);
    v->mode = 0;
    // The result 0 reports the missing camera, yet the lists and the scale are made all the same,
    // so the viewer can still work from memory.
    EXPECT_EQ(0, v->initialize(720, 480));
    EXPECT_EQ(0, v->live);
    EXPECT_NE(nullptr, v->anim_list);
    EXPECT_DOUBLE_EQ(800.0 / 480, v->c_scale);
}

TEST(ViewerDeathTest, UndefinedModeEndsTheProcessWithStatus0)
{
    // The threadsafe style runs the test program anew for the child process instead of going on
    // from a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is matched against stderr from its first character, so stdout is flushed before
    // being redirected: text already buffered would otherwise end up in front of the message.
    EXPECT_EXIT(
        {
            // The message goes to stdout; send it where the death test looks.
            std::fflush(stdout);
            dup2(2, 1);
            static ImageViewer v(0, 0, 720, 480);
            v.mode = 7;
            v.initialize(720, 480);
        },
        ::testing::ExitedWithCode(0), "^ZIVO Error: ImageViewer Mode undefined\\.\n$");
}

}  // namespace
