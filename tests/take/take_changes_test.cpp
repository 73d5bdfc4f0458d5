// Changes to the take as whole lists: files in and out of removed/ (never
// deleted), all or nothing, and the undo history.
#include "take/take_changes.h"

#include <gtest/gtest.h>

#include "tests/support/captured_output.h"
#include "tests/support/temp_dir.h"
#include "tests/support/file_text.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void put(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A take of files a, b, c (contents "a", "b", "c"), each lasting 1.
struct ThreeShots {
    testsupport::TempDir tmp;
    Take take;
    ThreeShots()
    {
        take.dir = tmp.path();
        for (const char* f : {"a.jpg", "b.jpg", "c.jpg"}) {
            put(tmp.file(f), std::string(1, f[0]));
            take.shots.push_back({f, 1});
        }
        EXPECT_TRUE(take_write(take.dir, TakeList{take.rate, take.shots}));
    }
};

bool take_change_to(Take& take, const std::vector<TakeShot>& to)
{
    TakeEdit edit;
    edit.shots = to;
    edit.rate = take.rate;
    std::string why;
    const bool done = take_apply(take, edit, why);
    if (!done)
        std::fprintf(stderr, "%s\n", why.c_str());
    return done;
}

std::string listed(const Take& take)
{
    std::string out;
    for (const TakeShot& s : take.shots)
        out += s.file.substr(0, 1) + std::to_string(s.duration);
    return out;
}

}  // namespace

TEST(TakeChanges, FilesGoToRemovedAndComeBackNeverDeleted)
{
    ThreeShots t;
    const std::vector<TakeShot> all = t.take.shots;
    // b out, a held twice, c longer.
    ASSERT_TRUE(take_change_to(t.take, {{"a.jpg", 1}, {"a.jpg", 2}, {"c.jpg", 4}}));
    EXPECT_EQ(listed(t.take), "a1a2c4");
    EXPECT_EQ(slurp(t.tmp.file("take.txt")), "a.jpg 1\na.jpg 2\nc.jpg 4\n");
    EXPECT_FALSE(fs::exists(t.tmp.file("b.jpg")));
    EXPECT_EQ(slurp(t.tmp.file("removed/b.jpg")), "b");
    // One of a's two listings out: the file stays for the other.
    ASSERT_TRUE(take_change_to(t.take, {{"a.jpg", 1}, {"c.jpg", 4}}));
    EXPECT_EQ(slurp(t.tmp.file("a.jpg")), "a");
    // Back: b comes back from removed/.
    ASSERT_TRUE(take_change_to(t.take, all));
    EXPECT_EQ(slurp(t.tmp.file("b.jpg")), "b");
    EXPECT_FALSE(fs::exists(t.tmp.file("removed/b.jpg")));
    // A second removal of b beside an older b in removed/: never over it,
    // and the newest is the one that comes back.
    put(t.tmp.file("removed/b.jpg"), "older b");
    ASSERT_TRUE(take_change_to(t.take, {{"a.jpg", 1}, {"c.jpg", 1}}));
    EXPECT_EQ(slurp(t.tmp.file("removed/b.jpg")), "older b");
    EXPECT_EQ(slurp(t.tmp.file("removed/b-2.jpg")), "b");
    ASSERT_TRUE(take_change_to(t.take, all));
    EXPECT_EQ(slurp(t.tmp.file("b.jpg")), "b");
    EXPECT_EQ(slurp(t.tmp.file("removed/b.jpg")), "older b");
}

TEST(TakeChanges, ARawFileGoesAndComesBackWithItsPicture)
{
    ThreeShots t;
    put(t.tmp.file("b.cr2"), "raw b");
    t.take.shots[1].raw = "b.cr2";
    ASSERT_TRUE(take_write(t.take.dir, TakeList{t.take.rate, t.take.shots}));
    const std::vector<TakeShot> all = t.take.shots;
    ASSERT_TRUE(take_change_to(t.take, {all[0], all[2]}));
    EXPECT_EQ(slurp(t.tmp.file("removed/b.cr2")), "raw b");
    EXPECT_FALSE(fs::exists(t.tmp.file("b.cr2")));
    ASSERT_TRUE(take_change_to(t.take, all));
    EXPECT_EQ(slurp(t.tmp.file("b.cr2")), "raw b");
    EXPECT_EQ(slurp(t.tmp.file("take.txt")), "a.jpg 1\nb.jpg 1 b.cr2\nc.jpg 1\n");
}

TEST(TakeChanges, AFailedChangeLeavesFilesAndListAsTheyWere)
{
    ThreeShots t;
    // A file that cannot come back: nothing else moves.
    std::string err = stderrOf([&] {
        EXPECT_FALSE(take_change_to(t.take, {{"a.jpg", 1}, {"gone.jpg", 1}}));
    });
    EXPECT_NE(err.find("gone.jpg"), std::string::npos) << err;
    EXPECT_EQ(listed(t.take), "a1b1c1");
    EXPECT_TRUE(fs::exists(t.tmp.file("b.jpg")) && fs::exists(t.tmp.file("c.jpg")));
    // take.txt cannot be written (a folder stands in its place): the files
    // moved into removed/ come back.
    fs::rename(t.tmp.file("take.txt"), t.tmp.file("take.txt.old"));
    fs::create_directory(t.tmp.file("take.txt"));
    err = stderrOf([&] { EXPECT_FALSE(take_change_to(t.take, {{"a.jpg", 1}})); });
    EXPECT_EQ(listed(t.take), "a1b1c1");
    EXPECT_FALSE(fs::exists(t.tmp.file("removed/b.jpg")));
    EXPECT_TRUE(fs::exists(t.tmp.file("b.jpg")) && fs::exists(t.tmp.file("c.jpg")));
}

TEST(TakeChanges, HistoryUndoesRedoesAndForgetsTheRedoneOnANewChange)
{
    TakeHistory h;
    EXPECT_FALSE(h.can_undo());
    for (int k = 1; k <= 3; ++k) {
        TakeStep s;
        s.view_after.point = k;
        h.record(s);
    }
    EXPECT_EQ(h.next_undo().view_after.point, 3);
    h.undone();
    h.undone();
    EXPECT_EQ(h.next_redo().view_after.point, 2);
    h.redone();
    EXPECT_EQ(h.next_undo().view_after.point, 2);
    TakeStep fresh;
    fresh.view_after.point = 9;
    h.record(fresh);
    EXPECT_FALSE(h.can_redo());
    for (size_t k = 0; k < TakeHistory::kLevels + 10; ++k)
        h.record(fresh);
    size_t levels = 0;
    while (h.can_undo()) {
        h.undone();
        ++levels;
    }
    EXPECT_EQ(levels, TakeHistory::kLevels);
}

