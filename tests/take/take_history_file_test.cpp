// Undo and redo kept beside take.txt: read back after a restart exactly as
// they were, and left out (never applied) when they belong to another list
// or are damaged.
#include "take/take_history_file.h"

#include <gtest/gtest.h>

#include "tests/support/take_model_check.h"
#include "tests/support/temp_dir.h"

#include <random>
#include <string>

using namespace testsupport;

namespace {

// Steps are compared pairwise by position, so order counts as much as content. Of the two views,
// just view_before.point and view_after.cell take part.
bool same_steps(const std::vector<TakeStep>& a, const std::vector<TakeStep>& b)
{
    // Equal lengths must be settled first, since the loop indexes b with a's range.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!same_state(a[i].before, b[i].before) || !same_state(a[i].after, b[i].after) ||
            a[i].rate_before != b[i].rate_before || a[i].rate_after != b[i].rate_after ||
            a[i].sound_before != b[i].sound_before || a[i].sound_after != b[i].sound_after ||
            a[i].rotation_before != b[i].rotation_before || a[i].rotation_after != b[i].rotation_after ||
            a[i].marks_changed != b[i].marks_changed || a[i].marks_before != b[i].marks_before ||
            a[i].marks_after != b[i].marks_after ||
            a[i].what != b[i].what || a[i].view_before.point != b[i].view_before.point ||
            a[i].view_after.cell != b[i].view_after.cell)
            return false;
    return true;
}

TEST(TakeHistoryFile, ComesBackAsItWasAfterAnySequenceOfChanges)
{
    // The seed is the loop number, so a failure that names it can be replayed alone.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Scratch tmp("take_history");
        Take take;
        ASSERT_TRUE(take_open(take, tmp.dir));
        TakeHistory history;
        PlainTake plain;
        std::mt19937 random(seed);
        // Gives an index from 0 to n - 1. n must be at least 1, because n = 0 would ask the
        // distribution for the range 0 to -1.
        auto pick = [&](int n) { return size_t(std::uniform_int_distribution<int>(0, n - 1)(random)); };
        for (int step = 0; step < 150; ++step) {
            std::string failure;
            take_model_step(take, history, plain, pick, failure);
            ASSERT_EQ(failure, "");
        }
        ASSERT_EQ(take_history_save(take, history), 0);
        // A fresh Take and a fresh TakeHistory, so whatever matches below came from the folder and
        // not from memory.
        Take reopened;
        ASSERT_TRUE(take_open(reopened, tmp.dir));
        TakeHistory loaded;
        std::string why;
        ASSERT_TRUE(take_history_load(reopened, loaded, why)) << why;
        // Both sides are compared before the loop below, which uses up the undo steps.
        EXPECT_TRUE(same_steps(loaded.undo_steps(), history.undo_steps())) << "seed " << seed;
        EXPECT_TRUE(same_steps(loaded.redo_steps(), history.redo_steps())) << "seed " << seed;
        // Undo all the way back through what was loaded.
        TakeView view;
        std::string what;
        while (loaded.can_undo())
            ASSERT_TRUE(take_undo(reopened, loaded, view, what, why)) << why;
    }
}

TEST(TakeHistoryFile, AnotherListOrADamagedFileIsLeftOut)
{
    TempDir tmp;
    Take take;
    ASSERT_TRUE(take_open(take, tmp.path()));
    TakeHistory history;
    std::string why;
    // Two captures of duration 1, then the first set to 3: the saved history belongs to a list
    // with durations 3, 1.
    ASSERT_TRUE(take_change(take, history, plain_capture_edit(take, 0, 2, 1, false), {}, {}, why));
    ASSERT_TRUE(take_change(take, history, take_edit_duration(take, 0, 3), {}, {}, why));
    ASSERT_EQ(take_history_save(take, history), 0);
    const std::string saved = read_text(take_history_path(take.dir));

    // A change made after the history was last written (a crash between).
    ASSERT_TRUE(take_apply(take, take_edit_duration(take, 1, 4), why));
    TakeHistory loaded;
    EXPECT_FALSE(take_history_load(take, loaded, why));
    // The reason is matched by its Portuguese words for "another list", so rewording that message
    // breaks this check.
    EXPECT_NE(why.find("outra lista"), std::string::npos) << why;
    EXPECT_FALSE(loaded.can_undo());

    // Durations go 3, 4 back to 3, 1, the list the history was saved for. From here a refusal can
    // come from the damaged text alone.
    ASSERT_TRUE(take_apply(take, take_edit_duration(take, 1, 1), why));
    // Each variant is built from the intact text, so damage does not add up. The text must contain
    // "undo", or replace throws.
    const std::string damaged[] = {
        saved.substr(0, saved.size() - 4),                        // cut short
        saved + "undo 0 0 30 30 0 0 0 0 x\n",                     // after its end
        std::string(saved).replace(saved.find("undo"), 4, "oops"),  // an unknown line
        "",
    };
    for (const std::string& text : damaged) {
        write_text(take_history_path(take.dir), text);
        EXPECT_FALSE(take_history_load(take, loaded, why)) << text;
        EXPECT_FALSE(why.empty());
        EXPECT_FALSE(loaded.can_undo());
    }
    // The intact text loads again with its two recorded changes. The two take_apply calls went
    // past the history and add no step.
    write_text(take_history_path(take.dir), saved);
    EXPECT_TRUE(take_history_load(take, loaded, why)) << why;
    EXPECT_EQ(loaded.undo_steps().size(), 2u);
}

}  // namespace
