// The capture program's remembered choices: onion skin, guides, mirror, the
// rate of new takes and the playback options, kept between sessions in
// $XDG_CONFIG_HOME/zivo/zivo-capture.conf (~/.config when the variable is
// unset or not an absolute path). One "name value" per line; a name it does
// not know, or a value out of range, is left at its default.
#ifndef ZIVO_CAPTURE_APP_STATION_SETTINGS_H
#define ZIVO_CAPTURE_APP_STATION_SETTINGS_H

#include <string>

struct StationSettings {
    bool onion = false;
    double onion_alpha = 0.75;
    int onion_layers = 1;
    unsigned guides = 0;
    bool mirror_x = false;
    bool mirror_y = false;
    int rate = 24;  // of a new take
    bool loop = false;
    int short_play = 6;
};

// Where the settings live; "" when there is no home to keep them in.
std::string station_settings_path();

// False when the file is missing or unreadable (the settings keep their
// defaults); lines that do not parse are skipped.
bool station_settings_read(const std::string& path, StationSettings& settings);

// Writes the file (and its folder) anew through a temporary file; false
// after a message on standard error.
bool station_settings_write(const std::string& path, const StationSettings& settings);

#endif
