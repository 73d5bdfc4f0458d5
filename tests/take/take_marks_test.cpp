// The sound's marks (marks.txt): read strictly, line by line, kept at the
// sound's frames so that they move with it, written anew only after the
// file as it was is copied aside, and undone like any change of the take,
// also after a restart.
#include "take/take_changes.h"
#include "take/take_history_file.h"
#include "take/take_marks.h"

#include <gtest/gtest.h>

#include "tests/support/captured_output.h"
#include "tests/support/take_model_check.h"

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

TEST(TakeMarks, EachLineReadsAsAMarkOrIsReportedWithItsReason)
{
    struct Case {
        const char* line;
        int frame;         // when it reads
        const char* text;  // "" when it is skipped
        TakeMarkProblem why;
    };
    const std::string long_text(41, 'a');
    const std::string too_long_line(kTakeMaxLineLength + 5, '7');
    const Case cases[] = {
        {"0 A", 0, "A", {}},
        {"12 MBP", 12, "MBP", {}},
        {"-3\trest", -3, "rest", {}},
        {"  7   olá mundo  ", 7, "olá mundo", {}},
        {"999999 WQ", 999999, "WQ", {}},
        {"8 FV\r", 8, "FV", {}},
        {"1000000 A", 0, "", TakeMarkProblem::BadFrame},
        {"x A", 0, "", TakeMarkProblem::BadFrame},
        {"1.5 A", 0, "", TakeMarkProblem::BadFrame},
        {"- A", 0, "", TakeMarkProblem::BadFrame},
        {"+4 A", 0, "", TakeMarkProblem::BadFrame},
        {"9", 0, "", TakeMarkProblem::NoText},
        {"9    ", 0, "", TakeMarkProblem::NoText},
        {"10 a\x01b", 0, "", TakeMarkProblem::BadText},
        {"10 \xc3(", 0, "", TakeMarkProblem::BadText},
        {"10 \xed\xa0\x80", 0, "", TakeMarkProblem::BadText},  // a surrogate
        {"10 \xc0\xaf", 0, "", TakeMarkProblem::BadText},      // overlong
        {"10 abc\xe2\x82", 0, "", TakeMarkProblem::BadText},  // cut short
        {nullptr, 0, "", TakeMarkProblem::LongText},
        {nullptr, 0, "", TakeMarkProblem::TooLong},
    };
    for (const Case& c : cases) {
        Scratch s("marks_line");
        const std::string line = c.line != nullptr ? c.line
                                 : c.why == TakeMarkProblem::LongText ? "10 " + long_text
                                                                       : too_long_line;
        // Between a good mark before and one after: a bad line costs only itself.
        write_text(take_marks_path(s.dir), "# comment\n\n-9 E\n" + line + "\n20 O\n");
        TakeMarksRead read;
        stderrOf([&] { read = take_marks_read(s.dir); });
        EXPECT_EQ(read.problem, "") << line;
        EXPECT_EQ(read.marks.at(-9), "E") << line;
        EXPECT_EQ(read.marks.at(20), "O") << line;
        if (*c.text != '\0') {
            EXPECT_TRUE(read.skipped.empty()) << line;
            ASSERT_EQ(read.marks.count(c.frame), 1u) << line;
            EXPECT_EQ(read.marks.at(c.frame), c.text) << line;
            EXPECT_EQ(read.marks.size(), 3u) << line;
        } else {
            ASSERT_EQ(read.skipped.size(), 1u) << line;
            EXPECT_EQ(read.skipped[0].number, 4) << line;
            EXPECT_EQ(read.skipped[0].why, c.why) << line;
            EXPECT_FALSE(take_mark_problem_text(c.why).empty());
            EXPECT_EQ(read.marks.size(), 2u) << line;
        }
    }
}

TEST(TakeMarks, ASecondMarkOnAFrameIsReportedAndTheFirstKept)
{
    Scratch s("marks_twice");
    write_text(take_marks_path(s.dir), "4 A\n4 O\n");
    TakeMarksRead read;
    stderrOf([&] { read = take_marks_read(s.dir); });
    EXPECT_EQ(read.marks, (TakeMarks{{4, "A"}}));
    ASSERT_EQ(read.skipped.size(), 1u);
    EXPECT_EQ(read.skipped[0].why, TakeMarkProblem::Twice);
    EXPECT_EQ(read.skipped[0].number, 2);
}

TEST(TakeMarks, AFileThatIsNoRegularFileIsRefusedWithoutWaiting)
{
    Scratch s("marks_fifo");
    ASSERT_EQ(mkfifo(take_marks_path(s.dir).c_str(), 0644), 0);
    const TakeMarksRead read = take_marks_read(s.dir);  // a FIFO with no writer: never blocks
    EXPECT_FALSE(read.problem.empty());
    EXPECT_TRUE(read.marks.empty());
    // And the take opens, saying so, and never writes over it.
    Take take;
    TakeOpenReport report;
    stderrOf([&] { ASSERT_TRUE(take_open(take, s.dir, report)); });
    EXPECT_NE(take_open_report_text(report).find("marcas"), std::string::npos);
    TakeHistory history;
    std::string why;
    EXPECT_FALSE(take_mark_change(take, history, 0, "A", {}, why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(fs::is_fifo(take_marks_path(s.dir)));
    EXPECT_FALSE(history.can_undo());
}

TEST(TakeMarks, TypedTextIsTrimmedAndRefusedWhenItCannotBeAMark)
{
    struct Case {
        std::string typed, text;
        bool ok;
    } cases[] = {
        {"  A ", "A", true},     {"", "", true},       {"   ", "", true},
        {"ã é", "ã é", true},    {"a\nb", "", false},  {"\xff", "", false},
        {std::string(40, 'x'), std::string(40, 'x'), true},
        {std::string(41, 'x'), "", false},
    };
    for (const Case& c : cases) {
        std::string text = "?", why;
        EXPECT_EQ(take_mark_clean(c.typed, text, why), c.ok) << c.typed;
        EXPECT_EQ(text, c.text) << c.typed;
        EXPECT_EQ(why.empty(), c.ok) << c.typed;
    }
}

// A take of `n` captures lasting `duration` frames each.
void make_take(Take& take, const std::string& dir, size_t n, int duration)
{
    ASSERT_TRUE(take_open(take, dir));
    std::string why;
    ASSERT_TRUE(take_apply(take, plain_capture_edit(take, 0, int(n), duration, false), why)) << why;
}

TEST(TakeMarks, MarksMoveWithTheSoundAndStayOnItWhenCapturesComeAndGo)
{
    Scratch s("marks_shift");
    Take take;
    make_take(take, s.dir, 6, 1);
    TakeHistory history;
    std::string why;
    ASSERT_TRUE(take_change(take, history, plain_sound_edit(take, ".wav", 2, true), {}, {}, why)) << why;
    // Typed on the film's frame 4: the sound's frame 2.
    ASSERT_TRUE(take_mark_change(take, history, 4, "MBP", {}, why)) << why;
    EXPECT_EQ(take.marks, (TakeMarks{{2, "MBP"}}));
    EXPECT_EQ(take_marks_on(take.marks, take.sound, 4, 1), "MBP");
    // The sound one frame later: the mark with it, on frame 5.
    ASSERT_TRUE(take_change(take, history, take_edit_sound_shift(take, 1), {}, {}, why)) << why;
    EXPECT_EQ(take_marks_on(take.marks, take.sound, 4, 1), "");
    EXPECT_EQ(take_marks_on(take.marks, take.sound, 5, 1), "MBP");
    EXPECT_EQ(read_text(take_marks_path(s.dir)).find("2 MBP\n") != std::string::npos, true);
    // Captures inserted before it slide the pictures; the mark stays on the sound.
    ASSERT_TRUE(take_change(take, history, plain_capture_edit(take, 0, 2, 1, false), {}, {}, why)) << why;
    EXPECT_EQ(take_marks_on(take.marks, take.sound, 5, 1), "MBP");
    EXPECT_EQ(take_first_frame(take.shots, 5), 5);
    // A capture held 3 frames shows every mark of its frames.
    ASSERT_TRUE(take_mark_change(take, history, 6, "E", {}, why)) << why;
    EXPECT_EQ(take_marks_on(take.marks, take.sound, 4, 3), "MBP · E");
    // Undo of the shift puts the mark back where it was.
    TakeView view;
    std::string what;
    ASSERT_TRUE(take_undo(take, history, view, what, why));  // the mark E
    ASSERT_TRUE(take_undo(take, history, view, what, why));  // the captures
    ASSERT_TRUE(take_undo(take, history, view, what, why));  // the shift
    EXPECT_EQ(take_marks_on(take.marks, take.sound, 4, 1), "MBP");
}

TEST(TakeMarks, MarksAndTheirUndoSurviveARestart)
{
    Scratch s("marks_restart");
    {
        Take take;
        make_take(take, s.dir, 4, 2);
        TakeHistory history;
        std::string why;
        ASSERT_TRUE(take_mark_change(take, history, 0, "A", {}, why)) << why;
        ASSERT_TRUE(take_mark_change(take, history, 3, "O", {}, why)) << why;
        ASSERT_TRUE(take_mark_change(take, history, 0, "rest", {}, why)) << why;
        ASSERT_TRUE(take_mark_change(take, history, 3, "", {}, why)) << why;
        ASSERT_TRUE(take_change(take, history, take_edit_duration(take, 0, 3), {}, {}, why)) << why;
        TakeView view;
        std::string what;
        ASSERT_TRUE(take_undo(take, history, view, what, why));  // the duration: a redo kept
        ASSERT_EQ(take_history_save(take, history), 0);
    }
    Take take;
    TakeOpenReport report;
    ASSERT_TRUE(take_open(take, s.dir, report));
    EXPECT_EQ(take_open_report_text(report), "");
    EXPECT_EQ(take.marks, (TakeMarks{{0, "rest"}}));
    TakeHistory history;
    std::string why, what;
    ASSERT_TRUE(take_history_load(take, history, why)) << why;
    TakeView view;
    const TakeMarks expected[] = {{{0, "rest"}, {3, "O"}}, {{0, "A"}, {3, "O"}}, {{0, "A"}}, {}};
    for (const TakeMarks& marks : expected) {
        ASSERT_TRUE(take_undo(take, history, view, what, why)) << why;
        EXPECT_EQ(take.marks, marks);
        EXPECT_EQ(take_marks_read(s.dir).marks, marks);
    }
    EXPECT_FALSE(take_undo(take, history, view, what, why));
    // A marks.txt changed by hand since: the history is left aside, never applied.
    write_text(take_marks_path(s.dir), "0 L\n");
    ASSERT_EQ(take_history_save(take, history), 0);
    ASSERT_TRUE(take_open(take, s.dir));
    EXPECT_FALSE(take_history_load(take, history, why));
    EXPECT_FALSE(why.empty());
}

TEST(TakeMarks, AFileWithBadLinesIsCopiedAsItWasBeforeItIsFirstWritten)
{
    Scratch s("marks_backup");
    const std::string original = "3 A\nthis is no mark\n";
    write_text(take_marks_path(s.dir), original);
    Take take;
    TakeOpenReport report;
    stderrOf([&] { ASSERT_TRUE(take_open(take, s.dir, report)); });
    EXPECT_NE(take_open_report_text(report).find("this is no mark"), std::string::npos);
    EXPECT_EQ(read_text(take_marks_path(s.dir)), original);  // opening changes nothing
    TakeHistory history;
    std::string why;
    ASSERT_TRUE(take_mark_change(take, history, 4, "E", {}, why)) << why;
    ASSERT_FALSE(take.marks_backup.empty());
    EXPECT_EQ(read_text(take.marks_backup), original);
    EXPECT_EQ(take_marks_read(s.dir).marks, (TakeMarks{{3, "A"}, {4, "E"}}));
}

}  // namespace
