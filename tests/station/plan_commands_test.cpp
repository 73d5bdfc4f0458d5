// The planning commands in the station's table: arguments checked before
// the window is reached, dialogs refused from other programs, and the
// keys that call them.
#include "station/command_table.h"
#include "station/key_map.h"

#include "tests/station/fake_station.h"

#include <gtest/gtest.h>

namespace {

// One call and its outcome: `calls` is what FakeStation must have logged, "plan", the action's
// number and its value, or "" when the command is refused before reaching the window.
struct PlanCase {
    const char* command;
    CommandArgs args;
    bool ok;
    const char* calls;
};

// Refusals cover an unknown value (brush), an unknown argument name (colour), a number out of
// range (5000) and a word that is no boolean (maybe). An omitted `folder` counts as false, so
// "reference" alone logs "plan 12 0".
TEST(PlanCommands, ChecksArgumentsAndCallsTheWindowsPlanning)
{
    const std::string tool = std::to_string(int(PlanAction::Tool));
    const std::string shift = std::to_string(int(PlanAction::ShiftReference));
    const std::string load = std::to_string(int(PlanAction::LoadReference));
    const PlanCase cases[] = {
        {"draw_tool", {{"tool", "path"}}, true, "plan 0 7"},
        {"draw_tool", {{"tool", "none"}}, true, "plan 0 0"},
        {"draw_tool", {{"tool", "choose"}}, true, "plan 0 8"},
        {"draw_tool", {{"tool", "brush"}}, false, ""},
        {"draw_tool", {{"colour", "red"}}, false, ""},
        {"reference_shift", {{"delta", "-3"}}, true, "plan 14 -3"},
        {"reference_shift", {{"delta", "5000"}}, false, ""},
        {"reference", {{"folder", "true"}}, true, "plan 12 1"},
        {"reference", {}, true, "plan 12 0"},
        {"reference", {{"folder", "maybe"}}, false, ""},
        {"pin", {}, true, "plan 9 0"},
        {"plan_undo", {}, true, "plan 15 0"},
    };
    // The expected logs spell the actions as digits. If PlanAction is renumbered, these stop the
    // test here, before the cases fail with less telling messages.
    ASSERT_EQ(tool, "0");
    ASSERT_EQ(shift, "14");
    ASSERT_EQ(load, "12");
    for (const PlanCase& c : cases) {
        // A new station for each case, so `calls` holds that case alone.
        FakeStation fx;
        const CommandResult r = run_station_command(fx, c.command, c.args);
        EXPECT_EQ(r.ok, c.ok) << c.command << ": " << r.error;
        EXPECT_EQ(fx.calls, c.calls) << c.command;
    }
    // A file chooser and a tool for the mouse are the window's own.
    FakeStation fx;
    EXPECT_FALSE(run_station_command(fx, "reference", {}, CommandFrom::kRemote).ok);
    EXPECT_FALSE(run_station_command(fx, "draw_tool", {{"tool", "line"}}, CommandFrom::kRemote).ok);
    EXPECT_TRUE(run_station_command(fx, "difference", {}, CommandFrom::kRemote).ok);
    // The three remote calls share one station, so a log with only "difference" shows that the two
    // refused ones never reached the window.
    EXPECT_EQ(fx.calls, "plan 11 0");
}

// Uses find(), so each name must be bound exactly as written. Alt+z and Ctrl+z must stay apart:
// the first undoes planning, the second goes to the station's own undo.
TEST(PlanCommands, AltKeysCallThemAndLeaveTheStationsKeysAlone)
{
    const KeyMap map = default_key_map();
    const struct {
        const char* key;
        const char* command;
    } keys[] = {{"Alt+c", "draw_tool"}, {"Alt+l", "draw_tool"}, {"Alt+z", "plan_undo"},
                {"Alt+Shift+z", "plan_redo"}, {"Alt+x", "pin"}, {"Alt+d", "difference"},
                {"Alt+period", "reference_shift"}, {"Alt+1", "guide"}, {"space", "capture"},
                {"Ctrl+z", "undo"}};
    for (const auto& k : keys) {
        const KeyBinding* b = map.find(k.key);
        ASSERT_NE(b, nullptr) << k.key;
        EXPECT_EQ(b->command, k.command) << k.key;
    }
    // Alt+c and Alt+l run the same command, so only the argument says which tool is chosen.
    EXPECT_EQ(map.find("Alt+c")->args.text("tool"), "path");
}

}  // namespace
