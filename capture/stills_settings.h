// What the user set on a stills camera, remembered per camera model in the
// user's configuration folder, whatever folder the program starts in, as
// elements of their own beside anything else in the file (which stays as
// it is):
//
//   <zivo>
//     <stills_camera model="Canon EOS 600D">
//       <setting name="iso" value="400" />
//       <setting name="whitebalance" value="Daylight" />
//     </stills_camera>
//   </zivo>
//
// Values are the camera's own texts (as libgphoto2 names them), applied again
// in the order they were set when that model is opened.
#ifndef ZIVO_CAPTURE_STILLS_SETTINGS_H
#define ZIVO_CAPTURE_STILLS_SETTINGS_H

#include <string>
#include <utility>
#include <vector>

using StillsSetting = std::pair<std::string, std::string>;  // name, value

// The settings file they go into: $XDG_CONFIG_HOME/zivo/stills_cameras.xml
// (~/.config when the variable is unset or not an absolute path); with no
// home at all, the camera engine's file (./zivo_conf.xml when none).
std::string stills_settings_file();

// The camera engine's settings file, where earlier versions remembered
// these values.
std::string stills_settings_old_file();

// Once, while `path` is not there yet: the values `old_path` remembers are
// copied into it (`old_path` is left as it is). True when it copied some.
bool stills_settings_take_over(const std::string& path, const std::string& old_path);

// The values remembered for `model`; none when the file or the model is not
// there (a file that cannot be parsed is reported on standard error).
std::vector<StillsSetting> stills_settings_read(const std::string& path, const std::string& model);

// Remembers name = value for `model` (a value set again moves to the end).
// A missing file (and its folder) is made with only this in it. False, after a message on
// standard error, when the file cannot be read or written: it is then as it
// was.
bool stills_settings_remember(const std::string& path, const std::string& model,
                              const std::string& name, const std::string& value);

// The settings a take was shot with, kept in its folder: the same format,
// with the model of the camera that shot it.
std::string stills_take_settings_file(const std::string& take_dir);

// Writes `values` as all that `path` remembers for `model` (anything else in
// the file stays). False, after a message, when it cannot be written.
bool stills_settings_write(const std::string& path, const std::string& model,
                           const std::vector<StillsSetting>& values);

#endif
