// The capture program's remembered choices: onion skin, guides, mirror, the
// rate of new takes and the playback options, kept between sessions in
// $XDG_CONFIG_HOME/zivo/zivo-capture.conf (~/.config when the variable is
// unset or not an absolute path). One "name value" per line. The file is
// read strictly, since anything can stand in its place: a regular file of
// at most kStationSettingsMaxBytes, lines of at most kStationSettingsMaxLine
// bytes, every number whole and in range (never rounded); a line that is
// not so is skipped and said, the others still count.
#ifndef ZIVO_CAPTURE_APP_STATION_SETTINGS_H
#define ZIVO_CAPTURE_APP_STATION_SETTINGS_H

#include <string>
#include <vector>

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
    // The control connection for other programs, as --control and
    // --control-port N ask (port 0: the UNIX socket alone).
    bool control = false;
    int control_port = 0;
};

// Where the settings live; "" when there is no home to keep them in.
std::string station_settings_path();

constexpr long kStationSettingsMaxBytes = 16 * 1024;
constexpr size_t kStationSettingsMaxLine = 200;

// False when the file is missing, not a regular file, too large or
// unreadable (the settings keep their defaults). Every line skipped, and a
// file refused, is said in `problems` in Portuguese, for the window.
bool station_settings_read(const std::string& path, StationSettings& settings,
                           std::vector<std::string>& problems);
// The same from the file's text (for tests).
void station_settings_parse(const std::string& text, StationSettings& settings,
                            std::vector<std::string>& problems);

// Writes the file (and its folder) anew through a temporary file; false
// after a message on standard error.
bool station_settings_write(const std::string& path, const StationSettings& settings);

#endif
