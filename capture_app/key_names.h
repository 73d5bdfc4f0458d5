// The name the key map knows a pressed key by (station/key_map.h), from
// FLTK's event: "Ctrl+Shift+z", "Page_Down", "KP_Enter", "plus".
#ifndef ZIVO_CAPTURE_APP_KEY_NAMES_H
#define ZIVO_CAPTURE_APP_KEY_NAMES_H

#include <string>

// The key of FLTK's current event; "" for a key the map cannot name.
std::string pressed_key_name();
// The same from the parts (for tests): FLTK's key code, its modifier
// state and the text it typed.
std::string key_name(int key, int state, const char* typed);

#endif
