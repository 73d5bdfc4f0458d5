// The take: its folder, take.txt written after every change and read
// back, captures taken back into removed/, and what opening finds.
#include "take/take.h"
#include "take/take_changes.h"

#include <gtest/gtest.h>

#include "tests/support/captured_output.h"
#include "tests/support/take_shots.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"
#include "tests/support/file_text.h"
#include "take/take_journal.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed when the
// statement ends and the text can be read back at once. It makes no folders: the parent must
// exist.
void put(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> names_in(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no set order, so they are sorted to compare with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

// A capture the way the program makes one: the picture under a temporary
// name first, then the change that names and lists it.
bool add_capture(Take& take, int duration, const std::string& picture = "jpeg",
                 const std::string& raw_ext = "", std::string* why_out = nullptr)
{
    // The temporary name is built from next_number as it stands before the change, so it must be
    // read before take_apply moves the number on.
    const std::string temp = take_temporary_path(take, take_shot_name(take.next_number));
    put(temp, picture);
    TakeNewCapture c{temp, duration};
    if (!raw_ext.empty()) {
        // The RAW file waits beside the picture under the picture's temporary name plus ".raw";
        // raw_ext carries the extension it is to get once listed.
        c.raw_temp = temp + ".raw";
        c.raw_ext = raw_ext;
        put(c.raw_temp, "raw");
    }
    std::string why;
    // Inserting at shots.size() puts the capture at the end. take_edit_capture works out the new
    // state and take_apply carries it out, setting why when it cannot.
    const bool ok = take_apply(take, take_edit_capture(take, take.shots.size(), {c}), why);
    if (why_out != nullptr)
        *why_out = why;
    return ok;
}

// For tests where the capture is mere preparation. EXPECT rather than ASSERT: a failure is
// reported but the calling test runs on.
void capture(Take& take, int duration, const std::string& picture = "jpeg")
{
    EXPECT_TRUE(add_capture(take, duration, picture));
}

// Undoes the last capture in the same two steps as add_capture: take_edit_back describes the take
// without it, take_apply moves the files and writes the list.
bool take_back(Take& take, std::string* why_out = nullptr)
{
    std::string why;
    const bool ok = take_apply(take, take_edit_back(take), why);
    if (why_out != nullptr)
        *why_out = why;
    return ok;
}

TEST(TakeTest, ShotNamesAndTheDefaultFolder)
{
    EXPECT_EQ(take_shot_name(1), "take_00001.jpg");
    EXPECT_EQ(take_shot_name(12345), "take_12345.jpg");
    // Five digits are a minimum width, not a limit: a sixth digit widens the name instead of being
    // cut.
    EXPECT_EQ(take_shot_name(123456), "take_123456.jpg");

    const char* tz = std::getenv("TZ");
    const std::string savedTz = tz ? tz : "";
    // The folder name is made from local time, so the zone is fixed to get one answer on any
    // machine: 1700000000 is 2023-11-14 22:13:20 in UTC. tzset makes the C library take up the new
    // TZ.
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(take_default_dir("/home/ana", 1700000000), "/home/ana/Zivo/take-20231114-221320");
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    setenv("HOME", "/tmp/someone", 1);
    const std::string now = take_default_dir();
    // Without arguments the function uses HOME and the current clock, so the test can check just
    // the fixed beginning and the total length.
    EXPECT_EQ(now.rfind("/tmp/someone/Zivo/take-", 0), 0u) << now;
    EXPECT_EQ(now.size(), std::string("/tmp/someone/Zivo/take-YYYYMMDD-HHMMSS").size()) << now;
    setenv("HOME", savedHome.c_str(), 1);
    // A TZ that was not set is removed again rather than left with a value, so later tests in this
    // process see the zone they would have had.
    if (tz)
        setenv("TZ", savedTz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(TakeTest, NewFolderIsAnEmptyTake)
{
    testsupport::TempDir tmp;
    const std::string dir = tmp.file("Zivo/take-1");
    Take take;
    // The captured stderr must be empty: a folder that does not exist yet is a normal start, not
    // something to warn about.
    EXPECT_EQ(stderrOf([&] { EXPECT_TRUE(take_open(take, dir)); }), "");
    EXPECT_TRUE(fs::is_directory(dir)) << "made with its parents";
    EXPECT_TRUE(take.shots.empty());
    EXPECT_EQ(take.next_number, 1);
    EXPECT_EQ(take_next_path(take), dir + "/take_00001.jpg");
}

TEST(TakeTest, EveryCaptureIsListedAtOnceAndATakeResumes)
{
    testsupport::TempDir tmp;
    Take take;
    ASSERT_TRUE(take_open(take, tmp.path()));
    capture(take, 1);
    EXPECT_EQ(slurp(tmp.file("take.txt")), "take_00001.jpg 1\n");
    capture(take, 3);
    capture(take, 2);
    EXPECT_EQ(slurp(tmp.file("take.txt")), "take_00001.jpg 1\ntake_00002.jpg 3\ntake_00003.jpg 2\n");
    EXPECT_EQ(names_in(tmp.path()), (std::vector<std::string>{"take.txt", "take_00001.jpg",
                                                              "take_00002.jpg", "take_00003.jpg"}))
        << "no temporary file is left behind";

    // A second Take knows nothing of the first, so what it holds can have come only from the disk.
    // Its next number is one past the highest found, 3 + 1.
    Take again;
    EXPECT_EQ(stderrOf([&] { EXPECT_TRUE(take_open(again, tmp.path())); }), "");
    EXPECT_TRUE(testsupport::same_shots(again.shots, take.shots));
    EXPECT_EQ(again.next_number, 4);
}

TEST(TakeTest, UnreadableListIsAFailure)
{
    testsupport::TempDir tmp;
    // A folder in the place of take.txt makes reading fail for any user; taking away read
    // permission would not stop root.
    fs::create_directory(tmp.file("take.txt"));
    Take take;
    // Starts as true so that the false checked below has to come from take_open.
    bool ok = true;
    const std::string err = stderrOf([&] { ok = take_open(take, tmp.path()); });
    EXPECT_FALSE(ok);
    EXPECT_NE(err.find("Cannot read " + tmp.file("take.txt")), std::string::npos) << err;
}

TEST(TakeTest, PicturesNotListedAreReportedNeverTakenInSilently)
{
    testsupport::TempDir tmp;
    // Four pictures on disk against two lines in the list leaves 3 and 4 unlisted. notes.jpg does
    // not have a capture's name and must not be reported.
    for (int i = 1; i <= 4; ++i)
        put(tmp.file(take_shot_name(i)), "jpeg");
    put(tmp.file("notes.jpg"), "not ours");
    fs::create_directory(tmp.file("removed"));
    put(tmp.file("removed/take_00007.jpg"), "taken back");
    put(tmp.file("take.txt"), "take_00001.jpg 2\ntake_00002.jpg 3\n");

    Take take;
    TakeOpenReport report;
    const std::string err = stderrOf([&] { EXPECT_TRUE(take_open(take, tmp.path(), report)); });
    EXPECT_NE(err.find("take_00003.jpg is in the folder but not in"), std::string::npos) << err;
    EXPECT_NE(err.find("take_00004.jpg is in the folder but not in"), std::string::npos) << err;
    EXPECT_TRUE(testsupport::same_shots(take.shots, {{"take_00001.jpg", 2}, {"take_00002.jpg", 3}}));
    EXPECT_EQ(report.unlisted, (std::vector<std::string>{"take_00003.jpg", "take_00004.jpg"}));
    EXPECT_EQ(slurp(tmp.file("take.txt")), "take_00001.jpg 2\ntake_00002.jpg 3\n")
        << "opening never writes the list";
    EXPECT_NE(take_open_report_text(report).find("2 capturas estão na pasta mas não em take.txt"),
              std::string::npos);
    // The highest number is in removed/, not in the folder itself: 7 there gives 8, although the
    // pictures beside the list stop at 4.
    EXPECT_EQ(take.next_number, 8) << "numbers of taken-back files are not used again";

    // Offered back, each goes in its number's place.
    put(tmp.file("take.txt"), "take_00004.jpg 2\ntake_00001.jpg 3\n");
    // The same take and report are used again, so this also shows that opening replaces what they
    // held: 2 and 3 are now the unlisted ones.
    stderrOf([&] { EXPECT_TRUE(take_open(take, tmp.path(), report)); });
    std::string why;
    // The list is out of number order on purpose. 2 and 3 both go before 4, the first listed
    // number above them, and 1 stays after 4 where the user had it. Each picture put back gets
    // duration 1.
    ASSERT_TRUE(take_apply(take, take_edit_unlisted(take, report.unlisted), why)) << why;
    EXPECT_EQ(slurp(tmp.file("take.txt")),
              "take_00002.jpg 1\ntake_00003.jpg 1\ntake_00004.jpg 2\ntake_00001.jpg 3\n");
}

TEST(TakeTest, LongCaptureNumbersAreNeverUsedAgain)
{
    struct Case {
        const char* existing;
        const char* next;
    };
    // The third case has leading zeros: its value is 12, so the next name is 13 in the usual five
    // digits. The last is 2^32 + 1, which a 32-bit number would turn into 1, giving 2 as the next.
    const Case cases[] = {
        {"take_999999999.jpg", "take_1000000000.jpg"},
        {"take_1000000001.jpg", "take_1000000002.jpg"},
        {"take_0000000000012.jpg", "take_00013.jpg"},
        {"take_4294967297.jpg", "take_4294967298.jpg"},  // past 32 bits
    };
    for (const Case& c : cases) {
        testsupport::TempDir tmp;
        put(tmp.file(c.existing), "jpeg");
        // With an empty list the picture is unlisted, yet its number still counts. The warning
        // this causes is why stderr is captured below.
        put(tmp.file("take.txt"), "");
        Take take;
        stderrOf([&] { ASSERT_TRUE(take_open(take, tmp.path())); });
        EXPECT_EQ(take_next_path(take), tmp.file(c.next)) << c.existing;
        EXPECT_FALSE(fs::exists(take_next_path(take)));
    }

    testsupport::TempDir full;
    // Nineteen digits, past the range of numbers the take can continue from, so opening has to
    // fail rather than fall back to a lower number.
    put(full.file("take_1000000000000000000.jpg"), "jpeg");
    Take take;
    bool ok = true;
    const std::string err = stderrOf([&] { ok = take_open(take, full.path()); });
    EXPECT_FALSE(ok) << "no number left is said, not a capture over a file";
    EXPECT_NE(err.find("no capture number left"), std::string::npos) << err;
}

TEST(TakeTest, ARemovedFolderThatIsALinkIsRefused)
{
    testsupport::TempDir tmp;
    testsupport::TempDir elsewhere;
    Take take;
    ASSERT_TRUE(take_open(take, tmp.path()));
    capture(take, 1);
    // The link is made after the capture, so the take is already open when removed/ turns out to
    // lead elsewhere. Following it would move the photograph out of the take's folder.
    fs::create_directory_symlink(elsewhere.path(), tmp.file("removed"));
    bool ok = true;
    std::string why;
    const std::string err = stderrOf([&] { ok = take_back(take, &why); });
    EXPECT_FALSE(ok);
    EXPECT_NE(err.find("not a folder of the take"), std::string::npos) << err;
    EXPECT_NE(why.find("removed não é uma pasta da própria tomada"), std::string::npos) << why;
    // A refusal must change nothing on either side: the picture stays, the link's target stays
    // empty and the capture stays listed.
    EXPECT_TRUE(fs::exists(tmp.file("take_00001.jpg")));
    EXPECT_TRUE(testsupport::entries_of(elsewhere.path()).empty());
    EXPECT_EQ(take.shots.size(), 1u);
}

TEST(TakeTest, TakeBackMovesTheFileIntoRemovedNeverOverAnother)
{
    testsupport::TempDir tmp;
    Take take;
    ASSERT_TRUE(take_open(take, tmp.path()));
    capture(take, 1);
    capture(take, 2);
    capture(take, 3, "third");
    fs::create_directory(tmp.file("removed"));
    // The name that capture 3 would get in removed/ is already in use. The two contents differ so
    // the test can tell which file ended where.
    put(tmp.file("removed/take_00003.jpg"), "an older third");

    EXPECT_TRUE(take_back(take));
    EXPECT_FALSE(fs::exists(tmp.file("take_00003.jpg")));
    EXPECT_EQ(slurp(tmp.file("removed/take_00003.jpg")), "an older third");
    // The newcomer gets "-2" before the extension and the older file keeps its name and content.
    EXPECT_EQ(slurp(tmp.file("removed/take_00003-2.jpg")), "third");
    EXPECT_EQ(slurp(tmp.file("take.txt")), "take_00001.jpg 1\ntake_00002.jpg 2\n");

    // The next capture gets a new number, not the one taken back.
    capture(take, 1);
    // next_number does not go down when a capture is taken back; reusing 3 would give two
    // different pictures the same name over the life of the take.
    EXPECT_EQ(take.shots.back().file, "take_00004.jpg");

    // A file deleted by hand: its line goes, nothing to move.
    fs::remove(tmp.file("take_00004.jpg"));
    // The missing picture is no failure, otherwise this capture could never leave the list.
    EXPECT_TRUE(take_back(take));
    EXPECT_EQ(take.shots.size(), 2u);

    Take empty;
    ASSERT_TRUE(take_open(empty, tmp.file("other")));
    // With nothing to take back the edit is still valid and simply lists no shots; it is not
    // applied here.
    EXPECT_TRUE(take_edit_back(empty).shots.empty());
}

TEST(TakeTest, ARawFileIsListedAfterTheDurationAndGoesWithItsPhotograph)
{
    testsupport::TempDir tmp;
    Take take;
    ASSERT_TRUE(take_open(take, tmp.path()));
    capture(take, 2);
    ASSERT_TRUE(add_capture(take, 3, "photo", ".cr2"));
    EXPECT_EQ(slurp(tmp.file("take.txt")), "take_00001.jpg 2\ntake_00002.jpg 3 take_00002.cr2\n");

    // Read back; a RAW file that has gone leaves its photograph listed.
    put(tmp.file("take_00003.jpg"), "photo");
    put(tmp.file("take.txt"), "take_00001.jpg 2\ntake_00002.jpg 3 take_00002.cr2\n"
                              "take_00003.jpg 1 take_00003.cr2\n");
    // The third line names take_00003.cr2, which was never made. Opening drops that RAW name from
    // the shot but keeps the photograph.
    Take again;
    ASSERT_TRUE(take_open(again, tmp.path()));
    ASSERT_EQ(again.shots.size(), 3u);
    EXPECT_EQ(again.shots[1].raw, "take_00002.cr2");
    EXPECT_EQ(again.shots[1].duration, 3);
    EXPECT_EQ(again.shots[2].raw, "");
    // A RAW file's number is taken too; photographs a killed program had not
    // named yet are removed, files of other names are not.
    put(tmp.file("take_00009.cr2"), "raw");
    put(tmp.file(".shot.5364.2.jpg.tmp"), "photo");
    put(tmp.file(".shot.5364.3.cr2.tmp"), "raw");
    put(tmp.file(".shot.x.3.cr2.tmp"), "not ours");
    Take numbered;
    stderrOf([&] { ASSERT_TRUE(take_open(numbered, tmp.path())); });
    // No photograph has number 9, only a RAW file, and that is enough to make 10 the next: a new
    // capture 9 would otherwise be paired with a stranger's RAW.
    EXPECT_EQ(numbered.next_number, 10);
    EXPECT_FALSE(fs::exists(tmp.file(".shot.5364.2.jpg.tmp")));
    EXPECT_FALSE(fs::exists(tmp.file(".shot.5364.3.cr2.tmp")));
    // The name differs from the removed ones only in having "x" where they have digits.
    EXPECT_TRUE(fs::exists(tmp.file(".shot.x.3.cr2.tmp")));

    // again still holds the three shots it read earlier. The first step back takes shot 3, which
    // has no RAW; the second takes shot 2, whose photograph and RAW must move together.
    ASSERT_TRUE(take_back(again));  // take_00003.jpg
    ASSERT_TRUE(take_back(again));
    EXPECT_EQ(slurp(tmp.file("removed/take_00002.jpg")), "photo");
    EXPECT_EQ(slurp(tmp.file("removed/take_00002.cr2")), "raw");
    EXPECT_FALSE(fs::exists(tmp.file("take_00002.cr2")));
    EXPECT_EQ(slurp(tmp.file("take.txt")), "take_00001.jpg 2\n");
}

TEST(TakeTest, AListThatCannotBeWrittenLeavesTheOldOne)
{
    testsupport::TempDir tmp;
    Take take;
    ASSERT_TRUE(take_open(take, tmp.path()));
    for (int i = 0; i < 10; ++i)
        capture(take, 2);
    const std::string before = slurp(tmp.file("take.txt"));  // 10 lines of 17 bytes
    bool ok = true;
    std::string err, why;
    {
        // Ten lines are 170 bytes and eleven are 187, so 180 lets the old list fit but not the new
        // one. The four-byte picture fits easily. The limit ends with this block, so the capture
        // further down can be written.
        testsupport::FileSizeLimit full(180);  // an eleventh line does not fit
        err = stderrOf([&] { ok = add_capture(take, 5, "jpeg", "", &why); });
    }
    EXPECT_FALSE(ok);
    EXPECT_NE(err.find("Cannot write"), std::string::npos) << err;
    EXPECT_NE(why.find("arquivo grande demais"), std::string::npos) << why;
    EXPECT_EQ(slurp(tmp.file("take.txt")), before);
    EXPECT_EQ(take.shots.size(), 10u) << "all or nothing: the capture is not in the take";
    EXPECT_FALSE(fs::exists(tmp.file("take_00011.jpg")));
    // No journal is left either, so the next opening finds no half-done change.
    EXPECT_FALSE(fs::exists(take_journal_path(tmp.path())));

    // The failed capture did not use up its number: the next one is 11, not 12.
    capture(take, 1);
    EXPECT_EQ(slurp(tmp.file("take.txt")), before + "take_00011.jpg 1\n");
}

TEST(TakeTest, TakeBackThatCannotSaveTheListIsUndone)
{
    // A full disk, removed/ not there yet: the list cannot be written, so
    // the file comes back and the capture stays in the take.
    testsupport::TempDir tmp;
    Take take;
    ASSERT_TRUE(take_open(take, tmp.path()));
    for (int i = 0; i < 3; ++i)
        capture(take, 2);
    const std::string before = slurp(tmp.file("take.txt"));
    bool ok = true;
    std::string said, why;
    {
        // Ten bytes is less than a single 17-byte line, so the two-line list that should remain
        // after taking back cannot be written.
        testsupport::FileSizeLimit full(10);
        said = stderrOf([&] { ok = take_back(take, &why); });
    }
    EXPECT_FALSE(ok);
    EXPECT_NE(why.find("arquivo grande demais"), std::string::npos) << why << said;
    EXPECT_EQ(take.shots.size(), 3u);
    EXPECT_EQ(slurp(tmp.file("take.txt")), before);
    EXPECT_TRUE(fs::exists(tmp.file("take_00003.jpg")));
    // The picture is in the take's folder again and no second copy is left in removed/.
    EXPECT_TRUE(testsupport::entries_of(tmp.file("removed")).empty());

    // With room again it goes through.
    EXPECT_TRUE(take_back(take));
    EXPECT_EQ(take.shots.size(), 2u);
    EXPECT_TRUE(fs::exists(tmp.file("removed/take_00003.jpg")));
}

TEST(TakeTest, ResumingRemovesOnlyOurTemporaryFiles)
{
    testsupport::TempDir tmp;
    Take take;
    ASSERT_TRUE(take_open(take, tmp.path()));
    capture(take, 2);
    // The three forms that are cleared: a picture's temporary name with a number before .tmp, the
    // same with six more characters, and the list's name with six characters.
    const std::vector<std::string> ours = {".take_00002.jpg.5364.tmp",
                                           ".take_00002.jpg.5364.tmp.Ab12Cd", ".take.txt.XyZ123"};
    // Each name misses the pattern in one way: no number, no leading dot, eight characters instead
    // of six, an unrelated name, a letter for the capture number, or something after .tmp.
    const std::vector<std::string> others = {
        ".take_00002.jpg.tmp", "take_00002.jpg.5364.tmp", ".take.txt.toolong1", "notes.tmp",
        ".take_x.jpg.12.tmp", ".take_00002.jpg.12.tmpx"};
    for (const std::string& name : ours)
        put(tmp.file(name), "a picture cut short");
    for (const std::string& name : others)
        put(tmp.file(name), "not ours");
    // This name fits the pattern fully, so what keeps it is being a folder.
    fs::create_directory(tmp.file(".take_00003.jpg.77.tmp"));  // a folder stays

    Take resumed;
    const std::string said = stderrOf([&] { ASSERT_TRUE(take_open(resumed, tmp.path())); });
    for (const std::string& name : ours) {
        EXPECT_FALSE(fs::exists(tmp.file(name))) << name;
        // Removal is not silent: each file deleted is named on stderr.
        EXPECT_NE(said.find(name), std::string::npos) << said;
    }
    for (const std::string& name : others)
        EXPECT_TRUE(fs::exists(tmp.file(name))) << name;
    EXPECT_TRUE(fs::exists(tmp.file(".take_00003.jpg.77.tmp")));
    EXPECT_EQ(resumed.shots.size(), 1u);
}

}  // namespace
