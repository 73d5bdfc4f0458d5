// The remembered choices' file, read strictly: whatever stands in its place
// (a FIFO, a device, a huge file, hand-made junk) neither blocks nor breaks
// the start, and a value is taken whole or not at all.
#include "capture_app/station_settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct LineCase {
    const char* line;
    bool taken;
};

// Starts from the defaults, so a field that no line set can be compared with a fresh
// StationSettings.
StationSettings parsed(const std::string& text, std::vector<std::string>& problems)
{
    StationSettings s;
    station_settings_parse(text, s, problems);
    return s;
}

TEST(StationSettingsTest, EachLineTakenWholeOrSkippedWithAMessage)
{
    // Several pairs stand on either side of an upper limit: onion_layers 5 and 6, guides 63 and
    // 64, short_play 12 and 13. The rate is not a plain range: 23 is refused although 15 and 25
    // are both taken in these tests. 1e-1 would be within range as a number, but exponents are not
    // accepted. The last case allows tabs and a carriage return around the words.
    const LineCase cases[] = {
        {"rate 25", true},
        {"rate 24.9", false},
        {"rate 30junk", false},
        {"rate 1e300", false},
        {"rate 99999999999999999999999", false},
        {"rate 0x18", false},
        {"rate 23", false},
        {"rate", false},
        {"rate 25 25", false},
        {"onion 1", true},
        {"onion 1.7", false},
        {"onion 2", false},
        {"onion_alpha 0.5", true},
        {"onion_alpha 1e300", false},
        {"onion_alpha 1e-1", false},
        {"onion_alpha nan", false},
        {"onion_alpha inf", false},
        {"onion_alpha 1.5", false},
        {"onion_alpha -0.1", false},
        {"onion_alpha 0.5.5", false},
        {"onion_layers 5", true},
        {"onion_layers 6", false},
        {"guides 63", true},
        {"guides 64", false},
        {"guides -1", false},
        {"mirror_x 1", true},
        {"mirror_y 0", true},
        {"loop 1", true},
        {"short_play 12", true},
        {"short_play 13", false},
        {"control 1", true},
        {"control 2", false},
        {"control_port 5900", true},
        {"control_port 65536", false},
        {"no_such_setting 1", false},
        {"\trate\t25\r", true},
    };
    for (const LineCase& c : cases) {
        std::vector<std::string> problems;
        const StationSettings s = parsed(c.line, problems);
        // An empty problem list is the sign that a line was taken; the value it set is not
        // compared here.
        EXPECT_EQ(problems.empty(), c.taken) << c.line;
        if (!c.taken) {
            // Refused lines leave the default: nothing rounded or cut.
            const StationSettings d;
            EXPECT_EQ(s.rate, d.rate) << c.line;
            EXPECT_EQ(s.onion, d.onion) << c.line;
            EXPECT_EQ(s.onion_alpha, d.onion_alpha) << c.line;
            EXPECT_EQ(s.guides, d.guides) << c.line;
            // Fatal, since the next line reads problems[0].
            ASSERT_EQ(problems.size(), 1u) << c.line;
            EXPECT_NE(problems[0].find("linha 1"), std::string::npos) << problems[0];
        }
    }
}

TEST(StationSettingsTest, BadLinesDoNotSpoilTheGoodOnes)
{
    std::vector<std::string> problems;
    const std::string text = "# comment\n\nrate 24.9\nonion 1\n" + std::string(500, 'x') +
                             "\nrate 15\n\x01\x02 junk\nonion_alpha 0.25";
    const StationSettings s = parsed(text, problems);
    EXPECT_EQ(s.rate, 15);
    EXPECT_TRUE(s.onion);
    EXPECT_DOUBLE_EQ(s.onion_alpha, 0.25);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find("linha 3"), std::string::npos);
    EXPECT_NE(problems[1].find("linha 5: longa demais"), std::string::npos);
    EXPECT_NE(problems[2].find("linha 7"), std::string::npos);
    // Control characters are not shown as they are.
    EXPECT_EQ(problems[2].find('\x01'), std::string::npos);
}

// Gives each test a new folder of its own. Nothing stands at path_ until the test puts it there.
class StationSettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/zivo-settings.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/zivo-capture.conf";
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    std::string dir_, path_;
};

TEST_F(StationSettingsFileTest, WrittenFileReadsBack)
{
    StationSettings s;
    s.rate = 12;
    s.onion = true;
    s.onion_alpha = 0.3;
    s.guides = 5;
    s.control = true;
    s.control_port = 5900;
    ASSERT_TRUE(station_settings_write(path_, s));
    StationSettings back;
    std::vector<std::string> problems;
    ASSERT_TRUE(station_settings_read(path_, back, problems));
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(back.rate, 12);
    EXPECT_TRUE(back.onion);
    // 0.3 has no exact binary form, so this also shows that the written text carries enough digits
    // to bring the value back.
    EXPECT_DOUBLE_EQ(back.onion_alpha, 0.3);
    EXPECT_EQ(back.guides, 5u);
    EXPECT_TRUE(back.control);
    EXPECT_EQ(back.control_port, 5900);
}

// What may stand in the file's place: each is refused at once, with a
// message, and the defaults hold.
TEST_F(StationSettingsFileTest, NoRegularFileIsRefusedAtOnce)
{
    // `make` puts the thing at the path and tells whether it could, so a failed setup is not taken
    // for a refusal. Lambdas without captures convert to this plain pointer.
    struct Case {
        const char* what;
        bool (*make)(const std::string& path);
    };
    // Each would trap a simple reader in its own way: opening a FIFO normally waits for a writer,
    // /dev/zero never ends, and a directory opens but has no text to read.
    const Case cases[] = {
        {"fifo", [](const std::string& p) { return mkfifo(p.c_str(), 0600) == 0; }},
        {"link to /dev/zero", [](const std::string& p) { return symlink("/dev/zero", p.c_str()) == 0; }},
        {"directory", [](const std::string& p) { return mkdir(p.c_str(), 0700) == 0; }},
        {"too large",
         [](const std::string& p) {
             std::ofstream out(p);
             // "rate 12\n" is 8 bytes, so one line more than the limit divided by 8 always passes
             // the limit. Every line is valid in itself, which leaves the size as the only ground
             // for refusal.
             for (long i = 0; i < kStationSettingsMaxBytes / 8 + 1; ++i)
                 out << "rate 12\n";
             return bool(out);
         }},
    };
    for (const Case& c : cases) {
        // Clears what the case before left, since mkfifo, symlink and mkdir fail on an existing
        // name. rm removes the link itself, not the device it points to.
        std::system(("rm -rf '" + path_ + "'").c_str());
        ASSERT_TRUE(c.make(path_)) << c.what;
        StationSettings s;
        std::vector<std::string> problems;
        // A steady clock, so that setting the system's time during the test cannot change the
        // measure.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(station_settings_read(path_, s, problems)) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.what;
        EXPECT_EQ(problems.size(), 1u) << c.what;
        EXPECT_EQ(s.rate, StationSettings().rate) << c.what;
    }
    // A missing file is no problem: the defaults, silently.
    std::system(("rm -rf '" + path_ + "'").c_str());
    StationSettings s;
    std::vector<std::string> problems;
    // The result is false here too, as for a refused file; only the empty problem list tells the
    // two apart.
    EXPECT_FALSE(station_settings_read(path_, s, problems));
    EXPECT_TRUE(problems.empty());
}

}  // namespace
