// The settings of a stills camera, in a dialog built from the camera's own
// configuration tree: the choices a stop-motion animator sets for the whole
// shoot (ISO, shutter speed, aperture, white balance, image format, capture
// target, focus mode) at the top, everything else below, grouped as the
// camera groups it. A change goes to the camera at once and the dialog then
// shows what the camera reports; a value the camera takes is remembered for
// its model, a value it refuses is said in the dialog.
#ifndef ZIVO_CAPTURE_APP_STILLS_SETTINGS_DIALOG_H
#define ZIVO_CAPTURE_APP_STILLS_SETTINGS_DIALOG_H

#include "stills_camera/stills_camera.h"

#include <string>

// Shows the dialog until it is closed. False, with the library's text in
// `why`, when the camera gives no configuration.
bool show_stills_settings(stills::StillsCamera& camera, const std::string& settings_file,
                          std::string& why);

#endif
