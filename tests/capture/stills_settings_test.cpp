// Stills camera settings remembered per model in the user's configuration
// folder, beside what the file already holds.
#include "capture/stills_settings.h"

#include <gtest/gtest.h>

#include "tests/support/captured_output.h"
#include "tests/support/temp_dir.h"
#include "tests/support/file_text.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <sstream>

namespace {

// Checks the round trip of remembered camera settings through real XML files in temporary folders.
// Values go in with stills_settings_remember and come back with stills_settings_read, while the
// raw text of the file is searched for what it held before. The last test also changes the working
// directory, HOME and XDG_CONFIG_HOME, which belong to the whole process, so it puts them back at
// its end.
TEST(StillsSettingsTest, ValuesAreKeptPerModelBesideTheFilesOwnContent)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("zivo_conf.xml");
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // next call opens the file.
    std::ofstream(path) << "<zivo>\n  <camera id=\"auto\" file=\"x.avi\">\n"
                           "    <image color=\"true\" width=\"640\" height=\"480\" fps=\"30\" />\n"
                           "  </camera>\n</zivo>\n";
    ASSERT_TRUE(stills_settings_remember(path, "Canon EOS 600D", "iso", "400"));
    ASSERT_TRUE(stills_settings_remember(path, "Canon EOS 600D", "whitebalance", "Daylight"));
    ASSERT_TRUE(stills_settings_remember(path, "Nikon D5100", "iso", "200"));
    ASSERT_TRUE(stills_settings_remember(path, "Canon EOS 600D", "iso", "800"));  // set again

    // A value set again moves to the end and leaves no duplicate: iso came before whitebalance as
    // 400, and is read after it as 800.
    EXPECT_EQ(stills_settings_read(path, "Canon EOS 600D"),
              (std::vector<StillsSetting>{{"whitebalance", "Daylight"}, {"iso", "800"}}));
    EXPECT_EQ(stills_settings_read(path, "Nikon D5100"),
              (std::vector<StillsSetting>{{"iso", "200"}}));
    EXPECT_TRUE(stills_settings_read(path, "Sony A7").empty());
    const std::string text = slurp(path);
    // The search is for the exact text, attribute order and quotes included, so remembering a
    // value may not reformat these two elements.
    EXPECT_NE(text.find("<camera id=\"auto\" file=\"x.avi\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<image color=\"true\" width=\"640\" height=\"480\" fps=\"30\" />"),
              std::string::npos)
        << text;
}

TEST(StillsSettingsTest, AMissingFileIsMadeAndABrokenOneLeftAlone)
{
    testsupport::TempDir dir;
    const std::string fresh = dir.file("fresh.xml");
    // Reading a file that does not exist gives an empty list; the remember call after it is what
    // creates the file.
    EXPECT_TRUE(stills_settings_read(fresh, "Canon EOS 600D").empty());
    ASSERT_TRUE(stills_settings_remember(fresh, "Canon EOS 600D", "iso", "100"));
    EXPECT_EQ(stills_settings_read(fresh, "Canon EOS 600D"),
              (std::vector<StillsSetting>{{"iso", "100"}}));

    const std::string broken = dir.file("broken.xml");
    // The text stops inside a tag, so it is not well-formed XML.
    std::ofstream(broken) << "<zivo><camera";
    // Starts as true so that the false checked below can only come from the call.
    bool ok = true;
    const std::string said =
        stderrOf([&] { ok = stills_settings_remember(broken, "Canon EOS 600D", "iso", "100"); });
    EXPECT_FALSE(ok);
    EXPECT_NE(said.find("not remembered"), std::string::npos) << said;
    EXPECT_EQ(slurp(broken), "<zivo><camera");
}

// Started from two folders, the program finds the same values: they live in
// the user's folder, and an old file of a start folder is taken over once,
// never again over what is remembered since.
TEST(StillsSettingsTest, TheUsersFolderWhateverTheStartFolderAndAnOldFileTakenOverOnce)
{
    testsupport::TempDir home;
    namespace fs = std::filesystem;
    const fs::path start = fs::current_path();
    // Copied into a string at once, because a later setenv may invalidate the pointer getenv
    // returned.
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    // Null means the variable was not set. That is kept apart from an empty value, so the end of
    // the test can unset it again instead of setting it to nothing.
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string xdg = savedXdg ? savedXdg : "";
    setenv("HOME", home.path().c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    fs::create_directories(home.file("a"));
    fs::create_directories(home.file("b"));

    fs::current_path(home.file("a"));
    const std::string path = stills_settings_file();
    EXPECT_EQ(path, home.file(".config/zivo/stills_cameras.xml"));
    std::ofstream("zivo_conf.xml") << "<zivo><camera id=\"auto\"/><stills_camera model=\"M\">"
                                      "<setting name=\"iso\" value=\"400\"/></stills_camera></zivo>";
    // Nothing has been remembered at path yet, so the take-over happens and returns true. The
    // relative name is resolved against folder a, the working directory at this moment.
    stderrOf([&] { EXPECT_TRUE(stills_settings_take_over(path, fs::absolute("zivo_conf.xml"))); });
    EXPECT_EQ(stills_settings_read(path, "M"), (std::vector<StillsSetting>{{"iso", "400"}}));
    // 800 differs from the 400 in folder a and the 100 in folder b, so the later read shows which
    // of the three values won.
    ASSERT_TRUE(stills_settings_remember(path, "M", "iso", "800"));

    fs::current_path(home.file("b"));
    EXPECT_EQ(stills_settings_file(), path);
    std::ofstream("zivo_conf.xml") << "<zivo><stills_camera model=\"M\">"
                                      "<setting name=\"iso\" value=\"100\"/></stills_camera></zivo>";
    // The second old file is refused because path already holds settings; its 100 must not replace
    // the 800.
    EXPECT_FALSE(stills_settings_take_over(path, fs::absolute("zivo_conf.xml")));
    EXPECT_EQ(stills_settings_read(stills_settings_file(), "M"),
              (std::vector<StillsSetting>{{"iso", "800"}}));
    EXPECT_NE(slurp(home.file("a/zivo_conf.xml")).find("value=\"400\""), std::string::npos)
        << "the old file is left as it was";

    // When set, XDG_CONFIG_HOME comes before HOME and stands for the .config folder itself, so no
    // .config appears in the expected path.
    setenv("XDG_CONFIG_HOME", home.file("xdg").c_str(), 1);
    EXPECT_EQ(stills_settings_file(), home.file("xdg/zivo/stills_cameras.xml"));

    // The working directory still lies inside the temporary home, so it is left before that
    // folder's object goes out of scope.
    fs::current_path(start);
    setenv("HOME", savedHome.c_str(), 1);
    if (savedXdg)
        setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
