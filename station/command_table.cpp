/*
 * Maps command names to functions that check their arguments and then act on the window through
 * StationEffects. run_station_command finds the entry, refuses argument names it does not list,
 * takes one snapshot of the state, applies the limits on remote calls and runs the function. The
 * functions judge by that snapshot, which still describes the station before their effects ran.
 * Their results are success, a refusal the caller has to show, or a refusal the window has already
 * explained. Remembered settings are reported as changed only after a success.
 */
#include "station/command_table.h"

#include "station/interval_capture.h"
#include "station/plan_commands.h"

#include "take/take_list.h"
#include "texts/station_texts.h"

#include <sstream>

namespace {

CommandResult ok()
{
    return {};
}

// The last field stays false: the window has shown nothing yet, so the reason in error is all the
// user can get.
CommandResult fail(const std::string& why)
{
    return {false, why, false};
}

// The effect was called and said why itself in the window.
CommandResult said(const std::string& why)
{
    return {false, why, true};
}

// The most captures one command asks for.
constexpr int kMaxCount = 100;
const int kRates[] = {12, 15, 24, 25, 30};
// Guides are numbered from 1 and each has one bit of a mask, so six guides use bits 0 to 5.
constexpr int kGuides = 6;
constexpr int kMaxOnionLayers = 5;
constexpr int kMaxDuration = kTakeMaxDuration;

// A lost camera gets a single call of the effect whatever the count, so asking for 20 captures
// gives one message and not 20. The camera is judged from the snapshot, which is not read again
// between the captures of the loop.
CommandResult capture(StationEffects& fx, const StationState& now, const CommandArgs& a)
{
    int count = 1;
    std::string why;
    if (!a.integer("count", 1, kMaxCount, 1, count, why))
        return fail(why);
    if (now.camera_lost) {
        fx.capture();  // says so, and that the camera is looked for
        return said(texts::tr(texts::camera_off_nothing_captured));
    }
    for (int i = 0; i < count; ++i)
        fx.capture();
    return ok();
}

CommandResult take_back(StationEffects& fx, const StationState& now, const CommandArgs&)
{
    fx.take_back();
    // The count is from before the effect ran: taking back the only capture still sees 1 here and
    // answers ok.
    return now.captures == 0 ? said(texts::tr(texts::no_capture_to_take_back)) : ok();
}

// "index" (from 1) chooses the capture first; without it, the one selected
// (with none, the effect itself asks for one).
bool select_for_edit(StationEffects& fx, const StationState& now, const CommandArgs& a,
                     std::string& why)
{
    if (!a.has("index"))
        return true;
    int index = now.selected;
    // With an empty take the upper limit is raised to 1 to keep the range valid. Index 1 then
    // passes this check and is refused by the next one, which says that the take has no captures.
    if (!a.integer("index", 1, now.captures < 1 ? 1 : now.captures, now.selected, index, why))
        return false;
    if (index < 1 || index > now.captures) {
        why = now.captures == 0 ? texts::tr(texts::take_has_no_captures)
                                : texts::format(texts::choose_a_capture_index, now.captures);
        return false;
    }
    // Commands count captures from 1 and the effect from 0, so index 3 selects 2. A capture
    // already selected is not selected again.
    if (index != now.selected)
        fx.select_capture(index - 1);
    return true;
}

// After an edit of the selected capture: with none selected (and no
// "index"), the effect asked for one.
CommandResult edited(const StationState& now, const CommandArgs& a)
{
    if (a.has("index") || now.selected > 0)
        return ok();
    return said(texts::format(texts::choose_a_capture_index, now.captures));
}

// The effect is called even when nothing is selected and no index came, because the window then
// gives its own message; edited() turns that case into a refusal already said. duplicate() and
// move() follow the same order.
CommandResult delete_capture(StationEffects& fx, const StationState& now, const CommandArgs& a)
{
    std::string why;
    if (!select_for_edit(fx, now, a, why))
        return fail(why);
    fx.delete_selected();
    return edited(now, a);
}

CommandResult duplicate(StationEffects& fx, const StationState& now, const CommandArgs& a)
{
    std::string why;
    if (!select_for_edit(fx, now, a, why))
        return fail(why);
    fx.duplicate_selected();
    return edited(now, a);
}

CommandResult move(StationEffects& fx, const StationState& now, const CommandArgs& a)
{
    int delta = 0;
    std::string why;
    // A missing delta and an explicit 0 both arrive as 0 with why empty, and get the one-step
    // message; 2 or "x" keeps the reason from integer(). This runs before select_for_edit() so
    // that a refused delta leaves the selection alone.
    if (!a.integer("delta", -1, 1, 0, delta, why) || delta == 0)
        return fail(why.empty() ? texts::tr(texts::delta_must_be_one_step) : why);
    if (!select_for_edit(fx, now, a, why))
        return fail(why);
    fx.move_selected(delta);
    return edited(now, a);
}

// "delta" adds to the duration, "value" sets it: of the capture selected,
// or of the captures to come with the live cell selected.
CommandResult duration(StationEffects& fx, const StationState&, const CommandArgs& a)
{
    int delta = 0, value = 0;
    std::string why;
    if (!a.integer("delta", -kMaxDuration, kMaxDuration, 0, delta, why) ||
        !a.integer("value", 1, kMaxDuration, 0, value, why))
        return fail(why);
    // Exactly one of the two must be given. Zero stands for absent: value cannot be given as 0
    // because its range starts at 1, and a delta of 0 would change nothing. Delta 2 with value 5
    // compares false with false and is refused, as is neither; delta -1 alone passes.
    if ((delta == 0) == (value == 0))
        return fail(texts::format(texts::duration_needs_delta_or_value, kMaxDuration));
    if (value != 0)
        fx.set_duration(value);
    else
        fx.change_duration(delta);
    return ok();
}

CommandResult rate(StationEffects& fx, const StationState& now, const CommandArgs& a)
{
    int value = now.rate;
    std::string why;
    // A missing or unreadable value becomes 0, which is not in kRates, so it ends in the same
    // refusal as a number such as 29. The reason from integer() is dropped on purpose of that
    // single message.
    if (!a.has("value") || !a.integer("value", 1, 1000, now.rate, value, why))
        value = 0;
    for (int r : kRates) {
        if (r == value) {
            fx.set_rate(value);
            return ok();
        }
    }
    return fail(texts::tr(texts::rate_not_offered));
}

// "on" (default true; "toggle" from the key) starts or stops it; "seconds"
// and "count" as the last time when not given.
CommandResult interval(StationEffects& fx, const StationState& now, const CommandArgs& a)
{
    bool on = true;
    double seconds = 0;
    int count = 0;
    std::string why;
    // All three arguments are checked before anything happens, even when the command only stops
    // the capture. An explicit count of 0 is accepted, which is why an absent one is marked by -1.
    if (!a.flag("on", now.interval, true, on, why) ||
        !a.decimal("seconds", kIntervalMinSeconds, kIntervalMaxSeconds, 0, seconds, why) ||
        !a.integer("count", 0, 100000, -1, count, why))
        return fail(why);
    // Stopping comes before the camera test, so an interval capture can be ended while the camera
    // is lost.
    if (!on) {
        fx.stop_interval();
        return ok();
    }
    if (now.camera_lost)
        return fail(texts::tr(texts::camera_off_interval_waits));
    fx.start_interval(seconds, count);  // 0 and -1: as the last time
    return ok();
}

CommandResult test_shot(StationEffects& fx, const StationState& now, const CommandArgs&)
{
    // Unlike capture(), this does not call the effect when the camera is lost, so the result is a
    // plain failure and the caller shows the reason.
    if (now.camera_lost)
        return fail(texts::tr(texts::camera_off_no_test_shot));
    fx.test_shot();
    return ok();
}

// A camera on its side: the take turned clockwise, 90 degrees more by default.
CommandResult rotate(StationEffects& fx, const StationState& now, const CommandArgs& a)
{
    // Used when "degrees" is absent or "next". The remainder closes the circle: from 270, 360 %
    // 360 gives 0.
    int degrees = (now.rotation + 90) % 360;
    std::string why;
    // "next" must be tested before integer(), which would refuse it as a number. 45 is within the
    // range and leaves why empty, so it gets the right-angle message, while 300 keeps the range
    // message.
    if (a.has("degrees") && a.text("degrees") != "next" &&
        (!a.integer("degrees", 0, 270, 0, degrees, why) || degrees % 90 != 0))
        return fail(why.empty() ? texts::tr(texts::rotation_not_right_angle) : why);
    if (degrees != now.rotation)
        fx.set_rotation(degrees);
    return ok();
}

CommandResult undo(StationEffects& fx, const StationState&, const CommandArgs&)
{
    fx.undo();
    return ok();
}

CommandResult redo(StationEffects& fx, const StationState&, const CommandArgs&)
{
    fx.redo();
    return ok();
}

CommandResult select(StationEffects& fx, const StationState& now, const CommandArgs& a)
{
    int index = 0;
    std::string why;
    if (!a.has("index"))
        return fail(texts::format(texts::select_needs_index, now.captures));
    // Index 0 is allowed here, unlike in select_for_edit(), and reaches the effect as -1. Indexes
    // from 1 up to the number of captures become 0-based.
    if (!a.integer("index", 0, now.captures, 0, index, why))
        return fail(why);
    fx.select_capture(index - 1);
    return ok();
}

CommandResult step(StationEffects& fx, const StationState&, const CommandArgs& a)
{
    int delta = 0;
    std::string why;
    if (!a.integer("delta", -1000000, 1000000, 1, delta, why))
        return fail(why);
    fx.step_selection(delta);
    return ok();
}

CommandResult select_first(StationEffects& fx, const StationState&, const CommandArgs&)
{
    fx.select_first();
    return ok();
}

CommandResult select_last(StationEffects& fx, const StationState&, const CommandArgs&)
{
    fx.select_last();
    return ok();
}

CommandResult live(StationEffects& fx, const StationState& now, const CommandArgs& a)
{
    bool on = true;
    std::string why;
    // Without "on" this turns live on even if it is on already; the opposite state has to be asked
    // for with "toggle" or a false value.
    if (!a.flag("on", now.live, true, on, why))
        return fail(why);
    fx.set_live(on);
    return ok();
}

CommandResult play(StationEffects& fx, const StationState& now, const CommandArgs&)
{
    // The window offers one effect that switches between playing and stopped. Calling it during
    // playback would stop it, so a repeated "play" has to return here; stop() has the mirrored
    // guard.
    if (now.playing)
        return ok();
    fx.play_or_stop();  // with no capture, says so
    return now.captures == 0 ? said(texts::tr(texts::no_capture_to_play)) : ok();
}

CommandResult stop(StationEffects& fx, const StationState& now, const CommandArgs&)
{
    if (now.playing)
        fx.play_or_stop();
    return ok();
}

CommandResult play_or_stop(StationEffects& fx, const StationState&, const CommandArgs&)
{
    fx.play_or_stop();
    return ok();
}

CommandResult short_play(StationEffects& fx, const StationState&, const CommandArgs&)
{
    fx.short_play();
    return ok();
}

CommandResult escape(StationEffects& fx, const StationState&, const CommandArgs&)
{
    fx.escape();
    return ok();
}

CommandResult loop(StationEffects& fx, const StationState& now, const CommandArgs& a)
{
    bool on = true;
    std::string why;
    // The fallback is the opposite of the present state, so the bare command works as a switch
    // while on=true can be repeated without flipping it. flicker() and lock_settings() do the
    // same.
    if (!a.flag("on", now.loop, !now.loop, on, why))
        return fail(why);
    fx.set_loop(on);
    return ok();
}

CommandResult flicker(StationEffects& fx, const StationState& now, const CommandArgs& a)
{
    bool on = true;
    std::string why;
    if (!a.flag("on", now.flicker, !now.flicker, on, why))
        return fail(why);
    fx.set_flicker(on);
    return ok();
}

// "layers" sets how many captures the onion skin shows (and turns it on
// unless "on" says otherwise); "on" alone switches it.
CommandResult onion(StationEffects& fx, const StationState& now, const CommandArgs& a)
{
    std::string why;
    int layers = now.onion_layers;
    // "next" goes round from 1 to kMaxOnionLayers: 2 % 5 + 1 is 3, and 5 % 5 + 1 is 1 again.
    // Without "layers", integer() returns the present number.
    if (a.text("layers") == "next")
        layers = now.onion_layers % kMaxOnionLayers + 1;
    else if (!a.integer("layers", 1, kMaxOnionLayers, now.onion_layers, layers, why))
        return fail(why);
    bool on = now.onion;
    // The default for "on" depends on "layers": a number turns the skin on, "next" keeps it as it
    // is, and no "layers" flips it. An explicit "on" overrides all three.
    const bool fallback = a.has("layers") ? (a.text("layers") == "next" ? now.onion : true)
                                          : !now.onion;
    if (!a.flag("on", now.onion, fallback, on, why))
        return fail(why);
    // Both arguments have been checked by now, so a bad "on" cannot leave the layers half changed.
    // Each effect is called only for a real change.
    if (layers != now.onion_layers)
        fx.set_onion_layers(layers);
    if (on != now.onion)
        fx.set_onion(on);
    return ok();
}

CommandResult guide(StationEffects& fx, const StationState&, const CommandArgs& a)
{
    int number = 0;
    std::string why;
    if (!a.has("number") || !a.integer("number", 1, kGuides, 1, number, why))
        return fail(why.empty() ? texts::tr(texts::guide_needs_number) : why);
    // Guide 1 gives mask 1 and guide 6 gives 1 << 5, which is 32. The range check above keeps the
    // shift from being negative.
    fx.toggle_guide(1u << (number - 1));
    return ok();
}

CommandResult mirror(StationEffects& fx, const StationState& now, const CommandArgs& a)
{
    bool x = now.mirror_x, y = now.mirror_y;
    std::string why;
    // Each axis falls back to its present value, so x=toggle alone leaves y untouched even though
    // the effect takes both.
    if (!a.flag("x", now.mirror_x, now.mirror_x, x, why) ||
        !a.flag("y", now.mirror_y, now.mirror_y, y, why))
        return fail(why);
    fx.set_mirror(x, y);
    return ok();
}

CommandResult full_screen(StationEffects& fx, const StationState&, const CommandArgs&)
{
    fx.toggle_full_screen();
    return ok();
}

CommandResult focus(StationEffects& fx, const StationState&, const CommandArgs&)
{
    fx.cycle_focus();
    return ok();
}

CommandResult filter(StationEffects& fx, const StationState&, const CommandArgs&)
{
    fx.choose_filter();
    return ok();
}

CommandResult camera_settings(StationEffects& fx, const StationState&, const CommandArgs&)
{
    fx.camera_settings();
    return ok();
}

CommandResult lock_settings(StationEffects& fx, const StationState& now, const CommandArgs& a)
{
    bool on = true;
    std::string why;
    if (!a.flag("on", now.stills_locked, !now.stills_locked, on, why))
        return fail(why);
    fx.lock_stills_settings(on);
    return ok();
}

CommandResult sound_import(StationEffects& fx, const StationState&, const CommandArgs&)
{
    fx.import_sound();
    return ok();
}

CommandResult sound_remove(StationEffects& fx, const StationState&, const CommandArgs&)
{
    fx.remove_sound();
    return ok();
}

CommandResult sound_shift(StationEffects& fx, const StationState&, const CommandArgs& a)
{
    int delta = 0;
    std::string why;
    // An absent delta falls back to 0 and is refused like an explicit 0, since neither would move
    // the sound; both leave why empty and get the general message.
    if (!a.integer("delta", -1000, 1000, 0, delta, why) || delta == 0)
        return fail(why.empty() ? texts::tr(texts::sound_shift_out_of_range) : why);
    fx.shift_sound(delta);
    return ok();
}

CommandResult mark_edit(StationEffects& fx, const StationState&, const CommandArgs&)
{
    fx.edit_mark();
    return ok();
}

CommandResult mark(StationEffects& fx, const StationState&, const CommandArgs& a)
{
    // Presence is tested, not content: an empty text is passed on to the effect, while a missing
    // one is refused.
    if (!a.has("text"))
        return fail(texts::tr(texts::mark_needs_text));
    fx.set_mark(a.text("text"));
    return ok();
}

CommandResult export_take(StationEffects& fx, const StationState&, const CommandArgs&)
{
    fx.export_take();
    return ok();
}

CommandResult key_help(StationEffects& fx, const StationState&, const CommandArgs&)
{
    fx.show_key_help();
    return ok();
}

CommandResult history(StationEffects& fx, const StationState&, const CommandArgs&)
{
    fx.open_message_history();
    return ok();
}

// The answer is the state itself: the caller (the control connection)
// reads it after the command.
CommandResult status(StationEffects&, const StationState&, const CommandArgs&)
{
    return ok();
}

CommandResult quit(StationEffects& fx, const StationState&, const CommandArgs&)
{
    fx.quit();
    return ok();
}

// The fields follow StationCommand: name, argument names, help, remote, remember, function. The
// argument list must name everything the function reads, because takes() refuses other names
// before the function runs; an argument read but not listed could not be given. The order here is
// also the order of the help screen.
const std::vector<StationCommand> kCommands = {
    {"capture", "count", texts::command_help_capture, true, false, capture},
    {"take_back", "", texts::command_help_take_back, true, false, take_back},
    {"delete", "index", texts::command_help_delete, true, false,
     delete_capture},
    {"duplicate", "index", texts::command_help_duplicate, true, false,
     duplicate},
    {"move", "delta index", texts::command_help_move, true, false, move},
    {"duration", "delta value", texts::command_help_duration,
     true, false, duration},
    {"rate", "value", texts::command_help_rate, true, false,
     rate},
    {"interval", "on seconds count", texts::command_help_interval, true, false,
     interval},
    {"test_shot", "", texts::command_help_test_shot, true, false, test_shot},
    {"rotate", "degrees", texts::command_help_rotate,
     true, false, rotate},
    {"undo", "", texts::command_help_undo, true, false, undo},
    {"redo", "", texts::command_help_redo, true, false, redo},
    {"select", "index", texts::command_help_select, true, false,
     select},
    {"select_step", "delta", texts::command_help_select_step, true, false, step},
    {"select_first", "", texts::command_help_select_first, true, false, select_first},
    {"select_last", "", texts::command_help_select_last, true, false, select_last},
    {"live", "on", texts::command_help_live, true, false, live},
    {"play", "", texts::command_help_play, true, false, play},
    {"stop", "", texts::command_help_stop, true, false, stop},
    {"play_or_stop", "", texts::command_help_play_or_stop, true, false, play_or_stop},
    {"short_play", "", texts::command_help_short_play, true, false, short_play},
    {"escape", "", texts::command_help_escape, true, false, escape},
    {"loop", "on", texts::command_help_loop, true, true, loop},
    {"flicker", "on", texts::command_help_flicker, true, false, flicker},
    {"onion", "on layers", texts::command_help_onion, true, true, onion},
    {"guide", "number", texts::command_help_guide, true, true, guide},
    {"mirror", "x y", texts::command_help_mirror, true, true, mirror},
    {"focus", "", texts::command_help_focus, true, false, focus},
    {"full_screen", "", texts::command_help_full_screen, true, false, full_screen},
    {"filter", "", texts::command_help_filter, false, false, filter},
    {"camera_settings", "", texts::command_help_camera_settings, false, false, camera_settings},
    {"lock_settings", "on", texts::command_help_lock_settings, true, false,
     lock_settings},
    {"sound_import", "", texts::command_help_sound_import,
     false, false, sound_import},
    {"sound_remove", "", texts::command_help_sound_remove, true, false, sound_remove},
    {"sound_shift", "delta", texts::command_help_sound_shift, true,
     false, sound_shift},
    {"mark_edit", "", texts::command_help_mark_edit,
     false, false, mark_edit},
    {"mark", "text", texts::command_help_mark, true, false, mark},
    {"export", "", texts::command_help_export, false, false, export_take},
    {"history", "", texts::command_help_history, false, false, history},
    {"key_help", "", texts::command_help_key_help, false, false, key_help},
    {"status", "", texts::command_help_status, true, false, status},
    {"quit", "", texts::command_help_quit, true, false, quit},
};

// Whole words are compared, not parts of the string: in "value", "val" is no match, and for a
// command that listed only "seconds", a plain substring search would accept "on". An empty list
// has no words, so such a command refuses every argument.
bool takes(const StationCommand& c, const std::string& name)
{
    std::istringstream words(c.args);
    std::string w;
    while (words >> w)
        if (w == name)
            return true;
    return false;
}

}  // namespace

const std::vector<StationCommand>& station_commands()
{
    // Built once, on the first call, and not changed afterwards, so the pointers station_command()
    // returns into it stay valid. The entries of this table come before the plan commands, and the
    // search takes the first match, so they would win if a name occurred twice.
    static const std::vector<StationCommand> all = [] {
        std::vector<StationCommand> v = kCommands;
        v.insert(v.end(), plan_commands().begin(), plan_commands().end());
        return v;
    }();
    return all;
}

const StationCommand* station_command(const std::string& name)
{
    for (const StationCommand& c : station_commands())
        if (name == c.name)
            return &c;
    return nullptr;
}

CommandResult run_station_command(StationEffects& fx, const std::string& name,
                                  const CommandArgs& args, CommandFrom from)
{
    const StationCommand* c = station_command(name);
    if (c == nullptr)
        return fail(texts::format(texts::unknown_command, name));
    // Unknown names are refused before the state is read or an effect is called, so a misspelt
    // argument does not quietly run the command with its defaults.
    for (const auto& arg : args.all())
        if (!takes(*c, arg.first))
            return fail(texts::format(texts::command_takes_no_such_argument, name, arg.first));
    // A copy, read once per command: later changes made by the effects do not show in it.
    const StationState now = fx.state();
    if (from == CommandFrom::kRemote) {
        if (!c->remote)
            return fail(texts::format(texts::command_only_at_station, name));
        // "status" is let through while the window is busy, so another program can still ask for
        // the state. Calls from the window itself skip both limits.
        if (now.busy && name != "status")
            return fail(texts::tr(texts::station_busy));
    }
    CommandResult result = c->run(fx, now, args);
    // A result marked as said has ok false, so a command the window declined does not report
    // changed settings either.
    if (result.ok && c->remember)
        fx.settings_changed();
    return result;
}
