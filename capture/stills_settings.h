// What the user set on a stills camera, remembered per camera model in the
// camera settings file as elements of their own beside everything else in
// it (which stays as it is):
//
//   <zivo>
//     <camera ...>...</camera>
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

// The settings file they go into: the camera engine's (config_filename()),
// or ./zivo_conf.xml when there is none, as the camera engine saves.
std::string stills_settings_file();

// The values remembered for `model`; none when the file or the model is not
// there (a file that cannot be parsed is reported on standard error).
std::vector<StillsSetting> stills_settings_read(const std::string& path, const std::string& model);

// Remembers name = value for `model` (a value set again moves to the end).
// A missing file is made with only this in it. False, after a message on
// standard error, when the file cannot be read or written: it is then as it
// was.
bool stills_settings_remember(const std::string& path, const std::string& model,
                              const std::string& name, const std::string& value);

#endif
