// take.txt read back: the lines that are captures, the rate line, and the
// lines that are reported and skipped.
#include "take/take_list.h"

#include <gtest/gtest.h>

#include "tests/support/captured_output.h"
#include "tests/support/take_shots.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <functional>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>
#include <string>
#include <vector>

namespace {

void put(const std::string& path, const std::string& text)
{
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the caller reads it. Binary mode keeps "\r\n" as given.
    std::ofstream(path, std::ios::binary) << text;
}

std::string shot_name(int number)
{
    // Five digits with leading zeros: 1 gives take_00001.jpg. Even the longest int needs 20
    // characters, which fits the buffer.
    char name[32];
    std::snprintf(name, sizeof name, "take_%05d.jpg", number);
    return name;
}

TEST(TakeListTest, BadLinesAreReportedAndSkipped)
{
    testsupport::TempDir tmp;
    for (int i = 1; i <= 8; ++i)
        put(tmp.file(shot_name(i)), "jpeg");
    // The durations probe both ends of the range: 0 and 10000 are refused, 9999 is taken. Carriage
    // returns, blanks and tabs around the fields do no harm, and the last line counts without a
    // line end.
    put(tmp.file("take.txt"),
        "take_00001.jpg 2\n"      // 1
        "\n"                      // 2: blank, nothing to say
        "take_00002.jpg\n"        // 3: no duration
        "take_00003.jpg x\n"      // 4
        "take_00004.jpg 0\n"      // 5
        "take_00005.jpg 10000\n"  // 6
        "take_00008.jpg -1\n"     // 7
        "../take_00001.jpg 1\n"   // 8: outside the folder
        "sub/take_00001.jpg 1\n"  // 9
        "take_00001.jpg 1\n"      // 10: listed again: a hold
        "take_00009.jpg 1\n"      // 11: no such file
        "take_00006.jpg 4\r\n"    // 12
        "  take_00007.jpg\t5  \n" // 13
        "take_00002.jpg 9999");   // 14: no line end
    TakeList list;
    // Skipped lines do not fail the read: it still returns true with the good captures.
    const std::string err = stderrOf([&] { EXPECT_TRUE(take_read(tmp.path(), list)); });
    EXPECT_EQ(list.rate, 30);
    // Captures keep the order of the file, and one listed twice gives two entries, each with its
    // own duration.
    EXPECT_TRUE(testsupport::same_shots(list.shots, {{"take_00001.jpg", 2},
                             {"take_00001.jpg", 1},
                             {"take_00006.jpg", 4},
                             {"take_00007.jpg", 5},
                             {"take_00002.jpg", 9999}}));
    for (int line : {3, 4, 5, 6, 7, 8, 9, 11}) {
        const std::string where = tmp.file("take.txt") + ":" + std::to_string(line) + ": ";
        EXPECT_NE(err.find(where), std::string::npos) << where << "\n" << err;
    }
    // One output line for each of the eight bad lines, so the blank line and the good ones stay
    // silent.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 8) << err;
}

TEST(TakeListTest, RateLineCommentsAndFurtherFields)
{
    struct Case {
        const char* text;
        int rate;
        size_t shots;
        bool reported;
    };
    // The rates 12, 15, 24, 25 and 30 are taken. A refused one, such as 13 or 024 with its leading
    // zero, is reported and leaves the rate at 30 while the captures are still read. Fields after
    // a capture's duration are ignored without a report.
    const Case cases[] = {
        {"take_00001.jpg 1\n", 30, 1, false},
        {"#rate 12\ntake_00001.jpg 1\n", 12, 1, false},
        {"#rate 15\r\ntake_00001.jpg 1\n", 15, 1, false},
        {"#rate  24 \ntake_00001.jpg 1\n", 24, 1, false},
        {"#rate 25\n", 25, 0, false},
        {"#rate 30\n# shot on a Tuesday\ntake_00001.jpg 1\n", 30, 1, false},
        {"#rate 13\ntake_00001.jpg 1\n", 30, 1, true},
        {"#rate\ntake_00001.jpg 1\n", 30, 1, true},
        {"#rate 024\ntake_00001.jpg 1\n", 30, 1, true},
        {"take_00001.jpg 1\n#rate 12\n", 30, 1, false},  // only the first line: a comment
        {"#ratex 12\ntake_00001.jpg 1\n", 30, 1, false},
        {"take_00001.jpg 2 take_00001.cr2\ntake_00002.jpg 1 a b c\n", 30, 2, false},
    };
    for (const Case& c : cases) {
        testsupport::TempDir tmp;
        put(tmp.file("take_00001.jpg"), "jpeg");
        // Both captures exist in every case, so the number of shots depends on the text alone.
        put(tmp.file("take_00002.jpg"), "jpeg");
        put(tmp.file("take.txt"), c.text);
        TakeList list;
        const std::string err = stderrOf([&] { EXPECT_TRUE(take_read(tmp.path(), list)); });
        EXPECT_EQ(list.rate, c.rate) << c.text;
        EXPECT_EQ(list.shots.size(), c.shots) << c.text;
        EXPECT_EQ(!err.empty(), c.reported) << c.text << err;
    }
}

// Each case puts one line (or one take.txt) into a folder holding
// take_00001.jpg and a few traps, and says whether a capture comes out.
TEST(TakeListTest, OnlyRegularFilesInsideTheFolderAreCaptures)
{
    namespace fs = std::filesystem;
    // Declared outside the loop so that the links made in each case have a live target.
    testsupport::TempDir outside;
    // A real regular file, so its place outside the folder is the one reason to refuse the links
    // to it.
    put(outside.file("secret.jpg"), "not the take's");
    struct Case {
        const char* name;
        std::string line;
        bool kept;
    };
    // The cap is tried from both sides: "take_00001.jpg 1" has 16 characters and 4080 blanks make
    // it exactly 4096, which is kept, while 5000 letters plus ".jpg 1" make 5006, which is
    // skipped.
    const Case cases[] = {
        {"a plain capture", "take_00001.jpg 1", true},
        {"a number alone is no file called 5", "5", false},
        {"a number after blanks", "   5", false},
        {"two numbers: the file 5 is missing", "5 3", false},
        {"take.txt itself", "take.txt 1", false},
        {"a folder", "sub 1", false},
        {"a FIFO", "fifo.jpg 1", false},
        {"a link to a device", "zero.jpg 1", false},
        {"a link leading outside", "out.jpg 1", false},
        {"a link leading outside through ..", "updown.jpg 1", false},
        {"a dangling link", "dangling.jpg 1", false},
        {"a link inside the folder", "inside.jpg 1", true},
        {"a line over the cap", std::string(5000, 'a') + ".jpg 1", false},
        {"a name at the cap's edge", "take_00001.jpg 1" + std::string(4096 - 16, ' '), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir tmp;
        put(tmp.file("take_00001.jpg"), "jpeg");
        fs::create_directory(tmp.file("sub"));
        // Opening a FIFO for reading normally waits for a writer, and none comes here, so a reader
        // that simply opened it would hang the test. The assert matters too: without the FIFO the
        // line would be refused as a missing file.
        ASSERT_EQ(mkfifo(tmp.file("fifo.jpg").c_str(), 0600), 0);
        // /dev/zero has no end, so reading it whole would not finish.
        fs::create_symlink("/dev/zero", tmp.file("zero.jpg"));
        fs::create_symlink(outside.file("secret.jpg"), tmp.file("out.jpg"));
        // The relative link reaches the other folder only if both temporary folders share a
        // parent; otherwise it would just be one more dangling link.
        fs::create_symlink("../" + fs::path(outside.path()).filename().string() + "/secret.jpg",
                           tmp.file("updown.jpg"));
        fs::create_symlink("nothing.jpg", tmp.file("dangling.jpg"));
        fs::create_symlink("take_00001.jpg", tmp.file("inside.jpg"));
        put(tmp.file("take.txt"), c.line + "\n");
        TakeList list;
        const std::string err = stderrOf([&] { EXPECT_TRUE(take_read(tmp.path(), list)); });
        // The three checks must agree: a kept line gives one shot, no skip and no output, a
        // refused one the reverse.
        EXPECT_EQ(list.shots.size(), c.kept ? 1u : 0u) << err;
        EXPECT_EQ(list.skipped, c.kept ? 0 : 1);
        EXPECT_EQ(err.empty(), c.kept) << err;
    }
}

// Unlike a bad line, which costs only itself, a take.txt that is not a regular file makes the
// whole read return false. A reader that waited on the FIFO or read the device to its end would
// show up as a test that hangs.
TEST(TakeListTest, AListThatIsNoRegularFileIsRefusedAtOnce)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        // Puts the odd object at the path where take.txt is expected.
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"a FIFO nobody writes to", [](const std::string& p) { mkfifo(p.c_str(), 0600); }},
        {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir tmp;
        c.make(tmp.file("take.txt"));
        TakeList list;
        bool ok = true;
        const std::string err = stderrOf([&] { ok = take_read(tmp.path(), list); });
        EXPECT_FALSE(ok);
        EXPECT_NE(err.find("Cannot read " + tmp.file("take.txt")), std::string::npos) << err;
        EXPECT_TRUE(list.shots.empty());
    }
}

TEST(TakeListTest, RateIsWrittenOnlyWhenNotThirty)
{
    testsupport::TempDir tmp;
    // The capture must exist, or reading the list back would skip it.
    put(tmp.file("take_00001.jpg"), "jpeg");
    TakeList list;
    // The rate is left at its default, so the first line written must be the capture itself.
    list.shots = {{"take_00001.jpg", 2}};
    ASSERT_TRUE(take_write(tmp.path(), list));
    std::ifstream plain(tmp.file("take.txt"));
    std::string first;
    std::getline(plain, first);
    EXPECT_EQ(first, "take_00001.jpg 2");

    list.rate = 12;
    ASSERT_TRUE(take_write(tmp.path(), list));
    // Reading back also proves where the rate line went: a "#rate" below the first line is a mere
    // comment and would give 30.
    TakeList back;
    ASSERT_TRUE(take_read(tmp.path(), back));
    EXPECT_EQ(back.rate, 12);
    EXPECT_TRUE(testsupport::same_shots(back.shots, list.shots));
}

}  // namespace

namespace {

struct SoundLineCase {
    const char* lines;     // take.txt after its one capture
    // Left as {} when no sound line is accepted.
    TakeSound sound;       // as read
    bool skipped;          // a line reported and skipped
    // Separate from skipped: the line itself is well formed and its values are kept, but the file
    // it names cannot be used.
    bool problem;          // the sound named but not a regular file of the folder
};

TEST(TakeListTest, TheSoundLineIsReadStrictlyAndWrittenBack)
{
    // The first good sound line wins and a second is skipped: 7 on sound_001.wav stays, other.wav
    // is dropped. A name with a path, a missing or unknown switch word and a shift of 1234567 are
    // refused, while -12 is fine.
    const SoundLineCase cases[] = {
        {"#sound sound_001.wav 0 on\n", {"sound_001.wav", 0, true}, false, false},
        {"#sound sound_001.wav -12 off\n", {"sound_001.wav", -12, false}, false, false},
        {"#sound sound_001.wav 7 on\n#sound other.wav 0 on\n", {"sound_001.wav", 7, true}, true, false},
        {"#sound sound_001.wav 0\n", {}, true, false},
        {"#sound sound_001.wav x on\n", {}, true, false},
        {"#sound sound_001.wav 1234567 on\n", {}, true, false},
        {"#sound ../sound_001.wav 0 on\n", {}, true, false},
        {"#sound sound_001.wav 0 yes\n", {}, true, false},
        {"#sounds are comments too\n", {}, false, false},
        {"#sound gone.wav 3 on\n", {"gone.wav", 3, true}, false, true},
        {"#sound sub 0 on\n", {"sub", 0, true}, false, true},
    };
    for (const SoundLineCase& c : cases) {
        testsupport::TempDir tmp;
        put(tmp.file("take_00001.jpg"), "jpeg");
        // Four bytes are enough, since reading the list asks for a regular file and does not judge
        // the sound in it.
        put(tmp.file("sound_001.wav"), "RIFF");
        ::mkdir(tmp.file("sub").c_str(), 0777);
        put(tmp.file("take.txt"), std::string("#rate 24\n") + "take_00001.jpg 2\n" + c.lines);
        TakeList list;
        // A failed ASSERT inside the lambda leaves just the lambda, so the checks below still run
        // for this case.
        stderrOf([&] { ASSERT_TRUE(take_read(tmp.path(), list)) << c.lines; });
        EXPECT_TRUE(list.sound == c.sound) << c.lines << list.sound.file;
        EXPECT_EQ(list.skipped > 0, c.skipped) << c.lines;
        EXPECT_EQ(!list.sound_problem.empty(), c.problem) << c.lines;
        EXPECT_EQ(list.rate, 24) << c.lines;
        ASSERT_EQ(list.shots.size(), 1u) << "the pictures are read whatever the sound: " << c.lines;
        // Written back, the list reads the same: the sound kept even when missing.
        ASSERT_TRUE(take_write(tmp.path(), list));
        TakeList again;
        stderrOf([&] { ASSERT_TRUE(take_read(tmp.path(), again)); });
        EXPECT_TRUE(again.sound == list.sound) << c.lines;
        // Lines refused in the first read are not written back, so the second read has nothing to
        // skip.
        EXPECT_EQ(again.skipped, 0) << c.lines;
    }
}

}  // namespace

namespace {

TEST(TakeListTest, TheRotationLineIsReadStrictlyAndWrittenBack)
{
    // Quarter turns are taken before or after the capture, and below a rate line; 45 is refused
    // and leaves 0. Extra words spoil this line, unlike a capture's. Of two good lines the first
    // stands: 90 is kept and 180 skipped.
    const struct {
        const char* lines;  // take.txt around its one capture
        int rotation;       // as read
        bool skipped;
    } cases[] = {
        {"#rotate 90\ntake_00001.jpg 2\n", 90, false},
        {"#rate 24\n#rotate 270\ntake_00001.jpg 2\n", 270, false},
        {"take_00001.jpg 2\n#rotate 180\n", 180, false},
        {"#rotate 45\ntake_00001.jpg 2\n", 0, true},
        {"#rotate\ntake_00001.jpg 2\n", 0, true},
        {"#rotate 90 more\ntake_00001.jpg 2\n", 0, true},
        {"#rotate 90\n#rotate 180\ntake_00001.jpg 2\n", 90, true},
        {"#rotated by hand, a comment\ntake_00001.jpg 2\n", 0, false},
    };
    for (const auto& c : cases) {
        testsupport::TempDir tmp;
        put(tmp.file("take_00001.jpg"), "jpeg");
        put(tmp.file("take.txt"), c.lines);
        TakeList list;
        stderrOf([&] { ASSERT_TRUE(take_read(tmp.path(), list)) << c.lines; });
        EXPECT_EQ(list.rotation, c.rotation) << c.lines;
        EXPECT_EQ(list.skipped > 0, c.skipped) << c.lines;
        ASSERT_EQ(list.shots.size(), 1u) << c.lines;
        ASSERT_TRUE(take_write(tmp.path(), list));
        TakeList again;
        stderrOf([&] { ASSERT_TRUE(take_read(tmp.path(), again)); });
        EXPECT_EQ(again.rotation, list.rotation) << c.lines;
        // The case with "#rate 24" above "#rotate 270" shows that writing keeps both lines in an
        // order that reads back.
        EXPECT_EQ(again.rate, list.rate) << c.lines;
        EXPECT_EQ(again.skipped, 0) << c.lines;
    }
}

}  // namespace
