// The station's commands by name: what keys, buttons, menus, the keypad
// map, interval capture and the control connection all call. No window code
// here; the window is reached through StationEffects.
//
// Adding a command is one entry in kCommands (command_table.cpp): its name
// (lower case, words joined by "_", as the control connection and the key
// map write it), its arguments and help for the manual and the
// help screen, whether other programs may call it, whether it changes the
// remembered settings, and a function that checks the arguments and calls
// the effects. A command that needs something the window does not do yet
// adds one virtual to StationEffects, with a default body when the test
// stand-ins need not know it. Every way in reaches it at once.
#ifndef ZIVO_STATION_COMMAND_TABLE_H
#define ZIVO_STATION_COMMAND_TABLE_H

#include "station/command_args.h"
#include "station/station_effects.h"
#include "texts/text.h"

#include <string>
#include <vector>

struct CommandResult {
    bool ok = true;
    std::string error;  // Portuguese, for the status line or the client
    bool said = false;  // the window has already said why in its own words
};

struct StationCommand {
    const char* name;
    const char* args;  // the names of the arguments it takes, separated by spaces
    texts::Text help;  // what it does, with the arguments' ranges
    bool remote;       // other programs may call it (no dialog, no path)
    bool remember;     // the remembered settings change with it
    CommandResult (*run)(StationEffects& fx, const StationState& now, const CommandArgs& args);
};

// Every command, in the order the help screen lists them.
const std::vector<StationCommand>& station_commands();
// nullptr for a name that is not a command.
const StationCommand* station_command(const std::string& name);

// Where a command came from: a remote call is refused for commands that
// open windows, and for all of them while the window is busy.
enum class CommandFrom { kWindow, kRemote };

// Runs a command by name: refused (with a Portuguese reason) for an unknown
// name, an argument out of range, a window-only command from elsewhere, or
// an argument the command does not take.
CommandResult run_station_command(StationEffects& fx, const std::string& name,
                                  const CommandArgs& args,
                                  CommandFrom from = CommandFrom::kWindow);

#endif
