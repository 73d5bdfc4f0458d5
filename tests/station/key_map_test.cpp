/*
 * Checks the default key map and how a user's key file changes it. find() looks a key up by its
 * exact name, while find_pressed() also lets Shift fall away when the combination has no binding.
 * key_map_parse() edits the map it is given and adds one message per refused line; key_map_read()
 * starts from a path instead. Bound commands are run through the command table against a
 * FakeStation.
 */
#include "station/key_map.h"

#include "station/command_table.h"
#include "tests/station/fake_station.h"

#include <gtest/gtest.h>

namespace {

// Every default key runs its command without a refusal: a misspelt
// command or argument in the map fails here, not under the animator's hand.
TEST(KeyMap, EveryDefaultKeyRunsItsCommand)
{
    const KeyMap map = default_key_map();
    // An empty map would pass the loop below without checking anything.
    ASSERT_GT(map.bindings().size(), 40u);
    for (const KeyBinding& b : map.bindings()) {
        FakeStation station;
        // Three captures with the second selected give commands that act on a capture something to
        // work on.
        station.now.captures = 3;
        station.now.selected = 2;
        const CommandResult r = run_station_command(station, b.command, b.args);
        EXPECT_TRUE(r.ok) << b.key << ": " << r.error;
        // Compares addresses, so `b` must refer to the map's own element: for a key bound twice,
        // find() can return only one of the two, and the other fails here.
        EXPECT_EQ(map.find(b.key), &b) << b.key << " bound twice";
    }
}

TEST(KeyMap, KeypadRemotesAndPedals)
{
    const KeyMap map = default_key_map();
    const std::pair<const char*, const char*> expected[] = {
        {"KP_Enter", "capture"},   {"KP_0", "play_or_stop"},    {"KP_Decimal", "take_back"},
        {"KP_Add", "duration"},    {"KP_Subtract", "duration"}, {"KP_4", "select_step"},
        {"KP_6", "select_step"},   {"Page_Down", "capture"},    {"Page_Up", "take_back"},
        {"F5", "play_or_stop"},    {"Return", "capture"},       {"Escape", "escape"},
        {"b", "live"},             {"space", "capture"},
    };
    for (const auto& e : expected) {
        const KeyBinding* b = map.find(e.first);
        ASSERT_NE(b, nullptr) << e.first;
        EXPECT_EQ(b->command, e.second) << e.first;
    }
    // Shift with no binding of its own is the key alone; Shift+o is not o.
    EXPECT_EQ(map.find_pressed("Shift+space")->command, "capture");
    EXPECT_EQ(map.find_pressed("Ctrl+Shift+e")->command, "export");
    // The argument is checked because it tells apart keys that share a command.
    EXPECT_EQ(map.find_pressed("Shift+o")->args.text("layers"), "next");
    EXPECT_EQ(map.find_pressed("Ctrl+Shift+z")->command, "redo");
    EXPECT_EQ(map.find_pressed("Alt+u"), nullptr);  // Alt+x pins a capture
}

TEST(KeyMap, TheAnimatorsFileReplacesKeysAndRefusesConflicts)
{
    KeyMap map = default_key_map();
    std::vector<std::string> problems;
    key_map_parse("# pedal\n"
                  "Page_Down = take_back\n"
                  "  Page_Up=capture count=2  \n"
                  "space = none\n"
                  "Page_Down = capture\n"     // given twice: refused
                  "F6 = voar\n"               // no such command
                  "F7 = rate speed=3\n"       // no such argument
                  "F8 = rate value\n"         // no value
                  "Ctrl+Super+x = quit\n"     // no such key name
                  "F9 capture\n"              // no "="
                  "F10 = rate value=25\n"
                  "F12 = " + std::string(300, 'x') + "\n",
                  map, problems);
    EXPECT_EQ(map.find("Page_Down")->command, "take_back");
    EXPECT_EQ(map.find("Page_Up")->command, "capture");
    EXPECT_EQ(map.find("Page_Up")->args.text("count"), "2");
    // "none" removes the default binding instead of naming a command.
    EXPECT_EQ(map.find("space"), nullptr);
    EXPECT_EQ(map.find("F6"), nullptr);
    EXPECT_EQ(map.find("F7"), nullptr);
    EXPECT_EQ(map.find("F8"), nullptr);
    EXPECT_EQ(map.find("F10")->args.text("value"), "25");
    EXPECT_EQ(map.find("F12"), nullptr);
    ASSERT_EQ(problems.size(), 7u);
    EXPECT_NE(problems[0].find("linha 5"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("já tem uma ação"), std::string::npos) << problems[0];
    for (const std::string& p : problems)
        EXPECT_EQ(p.compare(0, 6, "linha "), 0) << p;
}

TEST(KeyMap, AFileThatIsNoKeyMapChangesNothing)
{
    KeyMap map = default_key_map();
    std::vector<std::string> problems;
    // A missing file is no problem to report, since having no key file is normal; a path that
    // exists but cannot be read as a file, here a directory, gives one message. Both return false.
    EXPECT_FALSE(key_map_read("/nonexistent/keys.conf", map, problems));
    EXPECT_TRUE(problems.empty());
    EXPECT_FALSE(key_map_read("/", map, problems));
    EXPECT_EQ(problems.size(), 1u);
    EXPECT_EQ(map.bindings().size(), default_key_map().bindings().size());
}

}  // namespace
