// Stills camera settings remembered per model in the camera settings file,
// beside what the file already holds.
#include "capture/stills_settings.h"

#include <gtest/gtest.h>

#include "tests/support/captured_output.h"
#include "tests/support/temp_dir.h"
#include "tests/support/file_text.h"

#include <fstream>
#include <sstream>

namespace {

TEST(StillsSettingsTest, ValuesAreKeptPerModelBesideTheFilesOwnContent)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("zivo_conf.xml");
    std::ofstream(path) << "<zivo>\n  <camera id=\"auto\" file=\"x.avi\">\n"
                           "    <image color=\"true\" width=\"640\" height=\"480\" fps=\"30\" />\n"
                           "  </camera>\n</zivo>\n";
    ASSERT_TRUE(stills_settings_remember(path, "Canon EOS 600D", "iso", "400"));
    ASSERT_TRUE(stills_settings_remember(path, "Canon EOS 600D", "whitebalance", "Daylight"));
    ASSERT_TRUE(stills_settings_remember(path, "Nikon D5100", "iso", "200"));
    ASSERT_TRUE(stills_settings_remember(path, "Canon EOS 600D", "iso", "800"));  // set again

    EXPECT_EQ(stills_settings_read(path, "Canon EOS 600D"),
              (std::vector<StillsSetting>{{"whitebalance", "Daylight"}, {"iso", "800"}}));
    EXPECT_EQ(stills_settings_read(path, "Nikon D5100"),
              (std::vector<StillsSetting>{{"iso", "200"}}));
    EXPECT_TRUE(stills_settings_read(path, "Sony A7").empty());
    const std::string text = slurp(path);
    EXPECT_NE(text.find("<camera id=\"auto\" file=\"x.avi\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<image color=\"true\" width=\"640\" height=\"480\" fps=\"30\" />"),
              std::string::npos)
        << text;
}

TEST(StillsSettingsTest, AMissingFileIsMadeAndABrokenOneLeftAlone)
{
    testsupport::TempDir dir;
    const std::string fresh = dir.file("fresh.xml");
    EXPECT_TRUE(stills_settings_read(fresh, "Canon EOS 600D").empty());
    ASSERT_TRUE(stills_settings_remember(fresh, "Canon EOS 600D", "iso", "100"));
    EXPECT_EQ(stills_settings_read(fresh, "Canon EOS 600D"),
              (std::vector<StillsSetting>{{"iso", "100"}}));

    const std::string broken = dir.file("broken.xml");
    std::ofstream(broken) << "<zivo><camera";
    bool ok = true;
    const std::string said =
        stderrOf([&] { ok = stills_settings_remember(broken, "Canon EOS 600D", "iso", "100"); });
    EXPECT_FALSE(ok);
    EXPECT_NE(said.find("not remembered"), std::string::npos) << said;
    EXPECT_EQ(slurp(broken), "<zivo><camera");
}

}  // namespace
