// The planning commands of the station's table: drawing tools, layers,
// motion paths, pinned captures, the difference view and reference footage.
#ifndef ZIVO_STATION_PLAN_COMMANDS_H
#define ZIVO_STATION_PLAN_COMMANDS_H

#include "station/command_table.h"

#include <vector>

// Appended to the table after the station's own commands.
const std::vector<StationCommand>& plan_commands();

#endif
