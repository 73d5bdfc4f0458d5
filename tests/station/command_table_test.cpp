/*
 * Drives run_station_command against a FakeStation and compares the effects it recorded with the
 * words expected. The first test walks a table of calls, each on a fresh station, so no row
 * depends on another. The others cover refusals the window has already explained, what a remote
 * caller may do as against the window, and the list of commands itself. A refused argument must
 * leave the record empty, which shows that checking comes before acting.
 */
#include "station/command_table.h"

#include "tests/station/fake_station.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// One call and its expected end; `ok` also settles whether an error text must be there.
struct Case {
    const char* command;
    CommandArgs args;
    bool ok;
    const char* calls;  // the effects called, in order
};

// A take of 5 captures, the live cell selected, onion off with 1 layer.
StationState five_captures()
{
    // Fields not set here keep their defaults, and several rows lean on them: "move" without an
    // index is refused because the live cell is selected, and "onion" without arguments turns it
    // on because it starts off.
    StationState s;
    s.captures = 5;
    s.frames = 7;
    return s;
}

TEST(CommandTable, ChecksArgumentsAndCallsTheEffects)
{
    // Indexes count from 1 outside and from 0 inside: index 3 becomes "select 2", 0 becomes
    // "select -1" for the live cell, and 6 is past the 5 captures. Only effects that change
    // something are called: layers 3 with on=false gives no "onion 0", as onion is already off. In
    // "interval 5 5" the first number is tenths of a second.
    const Case cases[] = {
        {"capture", {}, true, "capture"},
        {"capture", {{"count", "3"}}, true, "capture, capture, capture"},
        {"capture", {{"count", "0"}}, false, ""},
        {"capture", {{"count", "101"}}, false, ""},
        {"capture", {{"count", "2.5"}}, false, ""},
        {"capture", {{"count", "3x"}}, false, ""},
        {"capture", {{"count", ""}}, false, ""},
        {"capture", {{"count", "99999999999999"}}, false, ""},
        {"capture", {{"frames", "3"}}, false, ""},
        {"take_back", {}, true, "take_back"},
        {"select", {{"index", "3"}}, true, "select 2"},
        {"select", {{"index", "0"}}, true, "select -1"},
        {"select", {{"index", "6"}}, false, ""},
        {"select", {{"index", "-1"}}, false, ""},
        {"select", {}, false, ""},
        {"delete", {{"index", "2"}}, true, "select 1, delete"},
        {"delete", {{"index", "9"}}, false, ""},
        {"move", {{"delta", "1"}, {"index", "4"}}, true, "select 3, move 1"},
        {"move", {{"delta", "2"}}, false, ""},
        {"mark", {{"text", "MBP"}}, true, "mark [MBP]"},
        {"mark", {{"text", ""}}, true, "mark []"},
        {"mark", {}, false, ""},
        {"mark_edit", {}, true, "mark_edit"},
        {"rate", {{"value", "25"}}, true, "rate 25"},
        {"rate", {{"value", "26"}}, false, ""},
        {"rate", {}, false, ""},
        {"duration", {{"delta", "-1"}}, true, "duration+ -1"},
        {"duration", {{"value", "4"}}, true, "duration 4"},
        {"duration", {{"delta", "1"}, {"value", "4"}}, false, ""},
        {"duration", {}, false, ""},
        {"onion", {}, true, "onion 1, saved"},
        {"onion", {{"layers", "3"}}, true, "layers 3, onion 1, saved"},
        {"onion", {{"layers", "3"}, {"on", "false"}}, true, "layers 3, saved"},
        {"onion", {{"layers", "next"}}, true, "layers 2, saved"},
        {"onion", {{"layers", "6"}}, false, ""},
        {"live", {}, true, "live 1"},
        {"live", {{"on", "false"}}, true, "live 0"},
        {"live", {{"on", "talvez"}}, false, ""},
        {"guide", {{"number", "3"}}, true, "guide 4, saved"},
        {"guide", {{"number", "7"}}, false, ""},
        {"mirror", {{"x", "toggle"}}, true, "mirror 10, saved"},
        {"play", {}, true, "play_or_stop"},
        {"stop", {}, true, ""},
        {"status", {}, true, ""},
        {"interval", {{"seconds", "0.5"}, {"count", "5"}}, true, "interval 5 5"},
        {"interval", {{"seconds", "1"}}, true, "interval 10 -1"},
        {"interval", {}, true, "interval 0 -1"},
        {"interval", {{"on", "false"}}, true, "interval_stop"},
        {"interval", {{"seconds", "0.4"}}, false, ""},
        {"interval", {{"seconds", "3601"}}, false, ""},
        {"interval", {{"seconds", "1e3"}}, false, ""},
        {"interval", {{"count", "-2"}}, false, ""},
        {"test_shot", {}, true, "test_shot"},
        {"full_screen", {}, true, "full_screen"},
        {"fly", {}, false, ""},
    };
    for (const Case& c : cases) {
        FakeStation station;
        station.now = five_captures();
        const CommandResult r = run_station_command(station, c.command, c.args);
        std::string args;
        for (const auto& a : c.args.all())
            args += " " + a.first + "=" + a.second;
        // Names the row in every failure below, since all rows share the same lines.
        SCOPED_TRACE(std::string(c.command) + args);
        EXPECT_EQ(r.ok, c.ok) << r.error;
        EXPECT_EQ(station.calls, c.calls);
        // An error text must come with a refusal and must not come with a success.
        EXPECT_EQ(r.error.empty(), c.ok);
    }
}

// Refusals the window has already said in its own words are marked so, and
// the effect that said them was called.
TEST(CommandTable, RefusalsTheWindowSays)
{
    FakeStation lost;
    lost.now.camera_lost = true;
    // Three captures are asked for but one is recorded: after the first is refused the other two
    // are not tried.
    CommandResult r = run_station_command(lost, "capture", {{"count", "3"}});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.said);
    EXPECT_EQ(lost.calls, "capture");

    FakeStation empty;
    r = run_station_command(empty, "take_back", {});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.said);
    r = run_station_command(empty, "delete", {});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.said);
    // The record runs on across both commands, as the same station serves them.
    EXPECT_EQ(empty.calls, "take_back, delete");
}

TEST(CommandTable, OtherProgramsReachNoDialogAndWaitForABusyWindow)
{
    for (const char* local : {"export", "filter", "camera_settings", "history", "key_help", "mark_edit"}) {
        FakeStation station;
        // The same station is used for both callers, so the record is checked before the window's
        // call adds to it.
        EXPECT_FALSE(run_station_command(station, local, {}, CommandFrom::kRemote).ok) << local;
        EXPECT_EQ(station.calls, "") << local;
        EXPECT_TRUE(run_station_command(station, local, {}, CommandFrom::kWindow).ok) << local;
    }
    FakeStation busy;
    busy.now.busy = true;
    EXPECT_FALSE(run_station_command(busy, "capture", {}, CommandFrom::kRemote).ok);
    EXPECT_TRUE(run_station_command(busy, "status", {}, CommandFrom::kRemote).ok);
    // Still empty after both calls: the capture was refused before its effect, and status only
    // reads the state.
    EXPECT_EQ(busy.calls, "");
}

TEST(CommandTable, NamesAreUniqueAndTheConnectionsOnesAreThere)
{
    std::set<std::string> names;
    for (const StationCommand& c : station_commands()) {
        // insert() gives false in `second` when the name is already in the set, so a duplicate
        // fails here by name.
        EXPECT_TRUE(names.insert(c.name).second) << c.name;
        EXPECT_NE(std::string(texts::tr(c.help)), "") << c.name;
    }
    for (const char* name : {"capture", "take_back", "delete", "select", "play", "live", "rate",
                             "onion", "status", "quit"}) {
        // ASSERT leaves the test on a null pointer, before the next line reads through it.
        ASSERT_NE(station_command(name), nullptr) << name;
        EXPECT_TRUE(station_command(name)->remote) << name;
    }
}

}  // namespace
