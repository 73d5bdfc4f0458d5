/*
 * Turns the planning commands, called by name with text arguments, into a PlanAction and one
 * integer handed to StationEffects::plan(). The table in plan_commands() ties each name to its
 * handler; three handlers read an argument first and the rest pass 0. An argument that is refused
 * returns its reason before plan() is called, so nothing is done. The handlers take the station's
 * state only to fit the table's signature.
 */
#include "station/plan_commands.h"

#include "texts/planning_texts.h"

namespace {

// The tools by the name a key map or a client gives, in PlanAction::Tool's
// order.
const char* const kTools[] = {"none", "free", "line", "arrow", "ellipse",
                              "marker", "text", "path", "choose"};

// The common end of the handlers. It returns a default CommandResult and reports nothing about
// what plan() did.
CommandResult run(StationEffects& fx, PlanAction action, int value = 0)
{
    fx.plan(action, value);
    return {};
}

// The value sent is the name's index in kTools: "arrow" sends 3 and "none" 0. A name added or
// moved there without the same change in PlanAction::Tool's order would select the wrong tool.
CommandResult tool(StationEffects& fx, const StationState&, const CommandArgs& a)
{
    const std::string name = a.text("tool", "none");
    for (int i = 0; i < int(sizeof kTools / sizeof kTools[0]); ++i)
        if (name == kTools[i])
            return run(fx, PlanAction::Tool, i);
    return {false, texts::format(texts::unknown_draw_tool, name), false};
}

// The one integer says which kind of reference is loaded: 1 with the folder flag, 0 without it.
CommandResult reference(StationEffects& fx, const StationState&, const CommandArgs& a)
{
    bool folder = false;
    std::string why;
    if (!a.flag("folder", false, false, folder, why))
        return {false, why, false};
    return run(fx, PlanAction::LoadReference, folder ? 1 : 0);
}

// The sign gives the direction; the default keys send -1 and 1.
CommandResult reference_shift(StationEffects& fx, const StationState&, const CommandArgs& a)
{
    int delta = 1;
    std::string why;
    if (!a.integer("delta", -1000, 1000, 1, delta, why))
        return {false, why, false};
    return run(fx, PlanAction::ShiftReference, delta);
}

// Writes a handler for a command without arguments. The second name is completed with
// PlanAction::, so a misspelt action fails to compile.
#define PLAN_COMMAND(fn, action) \
    CommandResult fn(StationEffects& fx, const StationState&, const CommandArgs&) \
    { \
        return run(fx, PlanAction::action); \
    }
PLAN_COMMAND(colour, Colour)
PLAN_COMMAND(width, Width)
PLAN_COMMAND(opacity, Opacity)
PLAN_COMMAND(layer_new, NewLayer)
PLAN_COMMAND(layer_next, NextLayer)
PLAN_COMMAND(layer_show, ToggleLayer)
PLAN_COMMAND(layer_opacity, LayerOpacity)
PLAN_COMMAND(spacing, Spacing)
PLAN_COMMAND(pin, Pin)
PLAN_COMMAND(pin_opacity, PinOpacity)
PLAN_COMMAND(difference, Difference)
PLAN_COMMAND(reference_view, ReferenceView)
PLAN_COMMAND(plan_undo, Undo)
PLAN_COMMAND(plan_redo, Redo)
#undef PLAN_COMMAND

}  // namespace

// Built on the first call and kept for the life of the program, so the reference stays valid. The
// second field lists the arguments a command takes, and the key map refuses others; a handler that
// reads a new argument needs its name added there.
const std::vector<StationCommand>& plan_commands()
{
    static const std::vector<StationCommand> commands = {
        {"draw_tool", "tool", texts::command_help_draw_tool,
         false, false, tool},
        {"draw_colour", "", texts::command_help_draw_colour, true, false, colour},
        {"draw_width", "", texts::command_help_draw_width, true, false, width},
        {"draw_opacity", "", texts::command_help_draw_opacity, true, false, opacity},
        {"layer_new", "", texts::command_help_layer_new, true, false, layer_new},
        {"layer_next", "", texts::command_help_layer_next, true, false, layer_next},
        {"layer_show", "", texts::command_help_layer_show, true, false, layer_show},
        {"layer_opacity", "", texts::command_help_layer_opacity, true, false, layer_opacity},
        {"path_spacing", "", texts::command_help_path_spacing, true, false,
         spacing},
        {"pin", "", texts::command_help_pin, true, false, pin},
        {"pin_opacity", "", texts::command_help_pin_opacity, true, false,
         pin_opacity},
        {"difference", "", texts::command_help_difference, true, false, difference},
        {"reference", "folder", texts::command_help_reference, false, false,
         reference},
        {"reference_view", "", texts::command_help_reference_view, true,
         false, reference_view},
        {"reference_shift", "delta", texts::command_help_reference_shift,
         true, false, reference_shift},
        {"plan_undo", "", texts::command_help_plan_undo, true, false, plan_undo},
        {"plan_redo", "", texts::command_help_plan_redo, true, false, plan_redo},
    };
    return commands;
}
