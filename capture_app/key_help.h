// The help screen of the station's keys (F1): every key of the map in use
// (the animator's own included) with what it does, in Portuguese, and
// where the map is changed.
#ifndef ZIVO_CAPTURE_APP_KEY_HELP_H
#define ZIVO_CAPTURE_APP_KEY_HELP_H

#include "station/key_map.h"

#include <FL/Fl_Window.H>

#include <string>
#include <vector>

// The screen's lines: "KEY\tWHAT IT DOES".
std::vector<std::string> key_help_lines(const KeyMap& map);
void key_help_show(const KeyMap& map, const std::string& map_path, const Fl_Window* over);

#endif
