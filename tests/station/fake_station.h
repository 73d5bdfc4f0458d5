// A station without a window: records every effect the commands call, in
// order, as words ("capture", "select 2", "onion 1"), and answers state()
// from a StationState the test sets.
#ifndef ZIVO_TESTS_STATION_FAKE_STATION_H
#define ZIVO_TESTS_STATION_FAKE_STATION_H

#include "station/station_effects.h"

#include <string>

// The effects only write to `calls` and never touch `now`, so a command that reads the state again
// after an effect sees what the test set. A capture, for one, does not raise the number of
// captures.
class FakeStation : public StationEffects {
public:
    // Set by the test before a command runs; state() hands out a copy.
    StationState now;
    // Grows over the station's whole life and is not cleared between commands. A test that wants
    // one command's effects alone uses a new station.
    std::string calls;

    StationState state() const override { return now; }
    void capture() override { note("capture"); }
    void take_back() override { note("take_back"); }
    void delete_selected() override { note("delete"); }
    void duplicate_selected() override { note("duplicate"); }
    void move_selected(int d) override { note("move " + std::to_string(d)); }
    void change_duration(int d) override { note("duration+ " + std::to_string(d)); }
    void set_duration(int v) override { note("duration " + std::to_string(v)); }
    void set_rate(int r) override { note("rate " + std::to_string(r)); }
    void start_interval(double s, int c) override
    {
        // Seconds are written as whole tenths, cut and not rounded, which keeps decimals out of
        // the expected text: 0.5 gives 5 and 1 gives 10.
        note("interval " + std::to_string(int(s * 10)) + " " + std::to_string(c));
    }
    void stop_interval() override { note("interval_stop"); }
    void test_shot() override { note("test_shot"); }
    void undo() override { note("undo"); }
    void redo() override { note("redo"); }
    void select_capture(int c) override { note("select " + std::to_string(c)); }
    void step_selection(int d) override { note("step " + std::to_string(d)); }
    void select_first() override { note("first"); }
    void select_last() override { note("last"); }
    // to_string has no form for bool, so it becomes an int and is written as 1 or 0; the other
    // switches read the same way.
    void set_live(bool on) override { note("live " + std::to_string(on)); }
    void play_or_stop() override { note("play_or_stop"); }
    void short_play() override { note("short_play"); }
    void escape() override { note("escape"); }
    void set_loop(bool on) override { note("loop " + std::to_string(on)); }
    void set_flicker(bool on) override { note("flicker " + std::to_string(on)); }
    void set_onion(bool on) override { note("onion " + std::to_string(on)); }
    void set_onion_layers(int n) override { note("layers " + std::to_string(n)); }
    void toggle_guide(unsigned g) override { note("guide " + std::to_string(g)); }
    void set_mirror(bool x, bool y) override
    {
        // The two digits stand side by side, x first: "mirror 10" is x on and y off.
        note("mirror " + std::to_string(x) + std::to_string(y));
    }
    void cycle_focus() override { note("focus"); }
    void toggle_full_screen() override { note("full_screen"); }
    void choose_filter() override { note("filter"); }
    void camera_settings() override { note("camera_settings"); }
    void export_take() override { note("export"); }
    void edit_mark() override { note("mark_edit"); }
    void set_mark(const std::string& text) override { note("mark [" + text + "]"); }
    void open_message_history() override { note("history"); }
    void show_key_help() override { note("key_help"); }
    void lock_stills_settings(bool on) override { note("lock " + std::to_string(on)); }
    void quit() override { note("quit"); }
    void settings_changed() override { note("saved"); }

private:
    void plan(PlanAction a, int value) override
    {
        // The action is written as its number in the enum, so reordering PlanAction changes this
        // text.
        note("plan " + std::to_string(int(a)) + " " + std::to_string(value));
    }
    // The separator goes before every effect but the first: "select 1" and then "delete" leave
    // "select 1, delete".
    void note(const std::string& what) { calls += (calls.empty() ? "" : ", ") + what; }
};

#endif
