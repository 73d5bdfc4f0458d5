#include "capture_app/timeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<TakeShot> shots_of(const std::vector<std::string>& files)
{
    std::vector<TakeShot> shots;
    for (const std::string& f : files) {
        TakeShot s;
        s.file = f;
        s.duration = 1;
        shots.push_back(s);
    }
    return shots;
}

// The cell's left edge in view, in pixels from the strip's inner edge.
int left_in_view(const Timeline& t, int cell)
{
    return cell * Timeline::kCellW - t.scroll();
}

bool whole_in_view(const Timeline& t, int cell)
{
    return left_in_view(t, cell) >= 0 && left_in_view(t, cell) + Timeline::kCellW <= t.w() - 4;
}

}  // namespace

// A capture showing a picture again points at the first capture that
// showed it, side by side or not; the live cell sits between.
TEST(Timeline, HoldsPointAtTheirPicture)
{
    Timeline t(0, 0, 720, 74);
    const std::vector<TakeShot> shots =
        shots_of({"a.jpg", "a.jpg", "b.jpg", "c.jpg", "a.jpg", "b.jpg"});
    t.set_take(&shots, 3);
    const int held[] = {-1, 0, -1, -1, 0, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(t.held_from(i), held[i]) << i;
    EXPECT_EQ(t.held_from(6), -1);
    EXPECT_EQ(t.live_cell(), 3);
    EXPECT_EQ(t.capture_of(3), -1);
    EXPECT_EQ(t.capture_of(4), 3);
    EXPECT_EQ(t.cell_of_capture(5), 6);
}

// On a long take the strip reaches every cell: a selection or the playhead
// anywhere, the capture point in the middle, is scrolled into view; the
// scroll never passes the ends.
TEST(Timeline, FollowsTheSelectionAndThePlayheadOverTheWholeTake)
{
    Timeline t(0, 0, 720, 74);
    std::vector<std::string> files;
    for (int i = 0; i < 200; ++i)
        files.push_back("take_" + std::to_string(i) + ".jpg");
    const std::vector<TakeShot> shots = shots_of(files);
    t.set_take(&shots, 50);
    EXPECT_EQ(t.scroll_most(), 201 * Timeline::kCellW - 716);
    for (int cell : {0, 50, 51, 120, 200, 3, 199}) {
        t.select(cell);
        EXPECT_TRUE(whole_in_view(t, cell)) << cell;
    }
    t.select(10);
    for (int capture : {150, 199, 0, 49, 50}) {
        t.set_playhead(capture);
        EXPECT_TRUE(whole_in_view(t, t.cell_of_capture(capture))) << capture;
    }
    t.set_playhead(-1);
    EXPECT_EQ(t.playhead(), -1);
    for (int px : {-500, 0, 4000, 1000000}) {
        t.scroll_to(px);
        EXPECT_GE(t.scroll(), 0);
        EXPECT_LE(t.scroll(), t.scroll_most());
    }
    // Shorter than the strip: nothing to scroll.
    const std::vector<TakeShot> few = shots_of({"a.jpg", "b.jpg"});
    t.set_take(&few, 2);
    EXPECT_EQ(t.scroll_most(), 0);
    EXPECT_EQ(t.scroll(), 0);
}

// Each cell shows the marks of its own frames, counted from where the sound
// starts: a capture held 2 frames both of its frames' marks, the live cell
// the mark of the frame the next capture fills; a shifted sound takes its
// marks along.
TEST(Timeline, CellsShowTheMarksOfTheirFrames)
{
    Timeline t(0, 0, 720, 74);
    std::vector<TakeShot> shots = shots_of({"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
    shots[1].duration = 2;  // frames 1 and 2
    const TakeMarks marks = {{0, "A"}, {1, "E"}, {2, "O"}, {3, "MBP"}, {5, "rest"}};
    t.set_marks(&marks);
    t.set_take(&shots, 2);  // the live cell after "b": the next capture fills frame 3
    // Cells: a (frame 0), b (1-2), the live cell (3), c (3), d (4).
    const char* const shown[] = {"A", "E · O", "MBP", "MBP", ""};
    for (int cell = 0; cell < 5; ++cell)
        EXPECT_EQ(t.cell_marks(cell), shown[cell]) << cell;
    // The sound 2 frames later: frame 3 holds its frame 1.
    t.set_sound("", TakeSound{"", 2, true}, 12);
    const char* const shifted[] = {"", "A", "E", "E", "O"};
    for (int cell = 0; cell < 5; ++cell)
        EXPECT_EQ(t.cell_marks(cell), shifted[cell]) << cell;
    t.set_marks(nullptr);
    EXPECT_EQ(t.cell_marks(1), "");
}
