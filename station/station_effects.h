// What the station's commands do, as the window (or a test's stand-in)
// does it: the take model, the view state and the dialogs. The command
// table checks every argument before calling one of these, so an
// implementation gets values already in range.
#ifndef ZIVO_STATION_STATION_EFFECTS_H
#define ZIVO_STATION_STATION_EFFECTS_H

#include "station/station_state.h"

#include <string>

// Planning the move over the view: the drawing tools and their style, the
// layers, a path's spacing, pinned captures, the difference view, reference
// footage and the plan's own undo. `value` is the tool (PlanTool order:
// none, free, line, arrow, ellipse, marker, text, path, choose), whether a
// reference is a folder (1) or a video (0), or the frames a reference
// shifts by; 0 for the others.
enum class PlanAction {
    Tool, Colour, Width, Opacity, NewLayer, NextLayer, ToggleLayer, LayerOpacity, Spacing, Pin,
    PinOpacity, Difference, LoadReference, ReferenceView, ShiftReference, Undo, Redo
};

class StationEffects {
public:
    virtual ~StationEffects() = default;
    virtual StationState state() const = 0;

    // The take.
    virtual void capture() = 0;  // one more capture, as soon as a picture is there
    virtual void take_back() = 0;
    virtual void delete_selected() = 0;
    virtual void duplicate_selected() = 0;
    virtual void move_selected(int delta) = 0;
    virtual void change_duration(int delta) = 0;
    virtual void set_duration(int frames) = 0;
    virtual void set_rate(int rate) = 0;
    // Interval capture (seconds 0.5 to 3600; count 0: until stopped).
    virtual void start_interval(double seconds, int count) = 0;
    virtual void stop_interval() = 0;
    // A test shot: into the take's tests/ folder, never into the take.
    virtual void test_shot() = 0;
    virtual void set_rotation(int) {}  // degrees clockwise: 0, 90, 180, 270
    virtual void undo() = 0;
    virtual void redo() = 0;

    // The take's sound: imported through a chooser (window only), removed,
    // moved against the pictures by whole frames.
    virtual void import_sound() {}
    virtual void remove_sound() {}
    virtual void shift_sound(int /*frames*/) {}
    // A mark of the sound on the selected frame: typed in a dialog (window
    // only), or given ("" takes it off).
    virtual void edit_mark() {}
    virtual void set_mark(const std::string& /*text*/) {}

    // The strip: a capture from 0, or -1 for the live cell.
    virtual void select_capture(int capture) = 0;
    virtual void step_selection(int delta) = 0;
    virtual void select_first() = 0;
    virtual void select_last() = 0;

    // The view.
    virtual void set_live(bool on) = 0;
    virtual void play_or_stop() = 0;
    virtual void short_play() = 0;
    virtual void escape() = 0;
    virtual void set_loop(bool on) = 0;
    virtual void set_flicker(bool on) = 0;
    virtual void set_onion(bool on) = 0;
    virtual void set_onion_layers(int layers) = 0;
    virtual void toggle_guide(unsigned guide) = 0;
    virtual void set_mirror(bool x, bool y) = 0;
    virtual void cycle_focus() = 0;
    virtual void toggle_full_screen() = 0;

    // Windows of their own: only from the keyboard and the buttons.
    virtual void choose_filter() = 0;
    virtual void camera_settings() = 0;
    virtual void export_take() = 0;
    virtual void open_message_history() = 0;
    virtual void show_key_help() = 0;
    virtual void lock_stills_settings(bool on) = 0;
    virtual void quit() = 0;

    // Planning over the view; nothing for a stand-in that does not plan.
    virtual void plan(PlanAction action, int value)
    {
        (void)action;
        (void)value;
    }

    // The remembered choices (onion, guides, mirror, loop, ...) changed.
    virtual void settings_changed() = 0;
};

#endif
