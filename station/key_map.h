// Which key calls which command: the station's own keys, the numeric keypad
// (the same with NumLock on or off) and the keys presentation remotes and
// foot pedals send. Keys are named as X names them ("space", "Page_Down",
// "KP_Enter", "F5", letters in lower case), after "Ctrl+", "Alt+" and
// "Shift+" in that order when held; "plus" and "minus" whichever key typed
// them. The animator changes the map in a file of lines
//   KEY = COMMAND [NAME=VALUE ...]      or      KEY = none
// each replacing the key's default; one action per key, so a key given
// twice in the file is refused, as are unknown keys' commands and
// arguments a command does not take.
#ifndef ZIVO_STATION_KEY_MAP_H
#define ZIVO_STATION_KEY_MAP_H

#include "station/command_args.h"

#include <string>
#include <vector>

struct KeyBinding {
    std::string key;
    std::string command;
    CommandArgs args;
    std::string help;  // what the help screen says ("" for the command's own help)
};

class KeyMap {
public:
    // Replaces the key's binding (an empty command unbinds it).
    void set(const KeyBinding& binding);
    const KeyBinding* find(const std::string& key) const;
    // The binding for a key as pressed: with Shift held and no binding of
    // its own, the key without Shift (Shift+Space captures as Space does).
    const KeyBinding* find_pressed(const std::string& key) const;
    const std::vector<KeyBinding>& bindings() const { return bindings_; }

private:
    std::vector<KeyBinding> bindings_;
};

KeyMap default_key_map();

constexpr size_t kKeyMapMaxBytes = 16 * 1024;
constexpr size_t kKeyMapMaxLine = 200;

// Applies the file's lines over `map`. Every line refused is said in
// `problems` in Portuguese (with its number); the others still count.
void key_map_parse(const std::string& text, KeyMap& map, std::vector<std::string>& problems);
// The same from a file; false when it is missing (nothing changes) or
// cannot be read as one (said in `problems`).
bool key_map_read(const std::string& path, KeyMap& map, std::vector<std::string>& problems);
// A line of the file for a binding, as the help screen and the manual show it.
std::string key_binding_text(const KeyBinding& binding);

#endif
