// The settings of a stills camera, in a dialog built from the camera's own
// configuration tree: the choices a stop-motion animator sets for the whole
// shoot (ISO, shutter speed, aperture, white balance, image format, capture
// target, focus mode) at the top, everything else below, grouped as the
// camera groups it. A change goes to the camera at once and the dialog then
// shows what the camera reports; a value the camera takes is remembered for
// its model, a value it refuses is said in the dialog. The window never
// calls the camera: reads and changes go through the camera's own queue of
// work, and the dialog fills in as the answers come.
#ifndef ZIVO_CAPTURE_APP_STILLS_SETTINGS_DIALOG_H
#define ZIVO_CAPTURE_APP_STILLS_SETTINGS_DIALOG_H

#include "capture_app/stills_shots.h"
#include "stills_camera/stills_camera.h"

#include <memory>
#include <string>

// Shows the dialog until it is closed. It opens at once, with the values
// last read from a camera of this model (empty the first time), and says
// so when the camera gives no configuration.
void show_stills_settings(std::shared_ptr<stills::StillsCamera> camera, StillsShots& queue,
                          const std::string& settings_file);

#endif
