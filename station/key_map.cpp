/*
 * Keeps the list of key bindings, fills it with the station's defaults and changes it from the
 * lines of a text file. Changes go through KeyMap::set(), which holds the rule of one binding per
 * key: default_key_map() calls it for each row, and key_map_parse() for each line it accepts.
 * key_map_read() only fetches the text for key_map_parse(). A key press is looked up with
 * find_pressed(), which falls back on find() without Shift.
 */
#include "station/key_map.h"

#include "station/command_table.h"
#include "texts/planning_texts.h"
#include "texts/station_texts.h"

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>

// A known key is replaced in place, so the list keeps its order, and a new one goes at the end.
// Unbinding a key that is not there does nothing. The return right after the change matters, since
// erase() invalidates the iterator. Pointers got earlier from find() may dangle after a call.
void KeyMap::set(const KeyBinding& binding)
{
    for (auto it = bindings_.begin(); it != bindings_.end(); ++it) {
        if (it->key == binding.key) {
            if (binding.command.empty())
                bindings_.erase(it);
            else
                *it = binding;
            return;
        }
    }
    if (!binding.command.empty())
        bindings_.push_back(binding);
}

const KeyBinding* KeyMap::find(const std::string& key) const
{
    for (const KeyBinding& b : bindings_)
        if (b.key == key)
            return &b;
    return nullptr;
}

// An exact binding wins, so Shift+m mirrors on its own axis while Shift+space, having none, is
// looked up as space. Only Shift is dropped, other modifiers stay: Ctrl+Shift+q is looked up as
// Ctrl+q. It also follows that setting "Shift+m = none" does not silence the key but makes it act
// as m.
const KeyBinding* KeyMap::find_pressed(const std::string& key) const
{
    if (const KeyBinding* b = find(key))
        return b;
    const size_t shift = key.find("Shift+");
    if (shift == std::string::npos)
        return nullptr;
    // 6 is the length of "Shift+"; what stands before it, such as "Ctrl+", is joined to what
    // follows.
    return find(key.substr(0, shift) + key.substr(shift + 6));
}

// Builds a fresh map on each call, with the help words fetched at that moment and copied into the
// bindings. Several keys may call the same command, but a second row for the same key would
// silently replace the first.
KeyMap default_key_map()
{
    KeyMap map;
    // Rows without help words leave help empty. Keys must be spelled with the modifiers in the
    // order Ctrl, Alt, Shift, as lookup compares whole strings.
    auto bind = [&map](const char* key, const char* command, CommandArgs args = {},
                       const char* help = "") { map.set({key, command, args, help}); };
    const char* const kMoreLayers = texts::tr(texts::key_onion_more_layers);
    const char* const kSwitchView = texts::tr(texts::key_switch_view);
    const char* const kLonger = texts::tr(texts::key_longer_duration);
    const char* const kShorter = texts::tr(texts::key_shorter_duration);
    const char* const kBefore = texts::tr(texts::key_capture_before);
    const char* const kAfter = texts::tr(texts::key_capture_after);
    // The window's keys.
    bind("space", "capture");
    bind("BackSpace", "take_back");
    bind("o", "onion");
    bind("Shift+o", "onion", {{"layers", "next"}}, kMoreLayers);
    bind("f", "flicker");
    bind("l", "live", {{"on", "toggle"}}, kSwitchView);
    bind("p", "play_or_stop");
    bind("c", "camera_settings");
    bind("h", "history");
    bind("Escape", "escape");
    bind("plus", "duration", {{"delta", "1"}}, kLonger);
    bind("minus", "duration", {{"delta", "-1"}}, kShorter);
    bind("Ctrl+e", "export");
    bind("Ctrl+i", "sound_import");
    bind("Ctrl+Shift+i", "sound_remove");
    bind("comma", "sound_shift", {{"delta", "-1"}});
    bind("period", "sound_shift", {{"delta", "1"}});
    bind("k", "mark_edit");
    bind("Ctrl+f", "filter");
    bind("Ctrl+q", "quit");
    bind("Ctrl+t", "lock_settings");
    bind("Ctrl+r", "loop");
    bind("Ctrl+g", "rotate");
    bind("Ctrl+z", "undo");
    bind("Ctrl+Shift+z", "redo");
    // Binds Alt+1 to Alt+6, each with its own digit as the number argument. The temporary string
    // behind c_str() lives until bind() returns, and the binding holds a copy.
    for (int i = 1; i <= 6; ++i)
        bind(("Alt+" + std::to_string(i)).c_str(), "guide", {{"number", std::to_string(i)}},
             texts::tr(texts::key_guide));
    bind("Delete", "delete");
    bind("d", "duplicate");
    bind("Shift+Left", "move", {{"delta", "-1"}}, texts::tr(texts::key_move_left));
    bind("Shift+Right", "move", {{"delta", "1"}}, texts::tr(texts::key_move_right));
    bind("m", "mirror", {{"x", "toggle"}}, texts::tr(texts::key_mirror_x));
    bind("Shift+m", "mirror", {{"y", "toggle"}}, texts::tr(texts::key_mirror_y));
    bind("Left", "select_step", {{"delta", "-1"}}, kBefore);
    bind("Right", "select_step", {{"delta", "1"}}, kAfter);
    bind("Home", "select_first");
    bind("End", "select_last");
    bind("r", "short_play");
    bind("z", "focus");
    bind("F1", "key_help");
    bind("F11", "full_screen");
    // Planning the move over the view.
    bind("Alt+f", "draw_tool", {{"tool", "free"}});
    bind("Alt+l", "draw_tool", {{"tool", "line"}});
    bind("Alt+a", "draw_tool", {{"tool", "arrow"}});
    bind("Alt+e", "draw_tool", {{"tool", "ellipse"}});
    bind("Alt+p", "draw_tool", {{"tool", "marker"}});
    bind("Alt+t", "draw_tool", {{"tool", "text"}});
    bind("Alt+c", "draw_tool", {{"tool", "path"}});
    bind("Alt+s", "draw_tool", {{"tool", "choose"}});
    bind("Alt+k", "draw_colour");
    bind("Alt+w", "draw_width");
    bind("Alt+q", "draw_opacity");
    bind("Alt+n", "layer_new");
    bind("Alt+j", "layer_next");
    bind("Alt+h", "layer_show");
    bind("Alt+o", "layer_opacity");
    bind("Alt+g", "path_spacing");
    bind("Alt+x", "pin");
    bind("Alt+b", "pin_opacity");
    bind("Alt+d", "difference");
    bind("Alt+r", "reference");
    bind("Alt+Shift+r", "reference", {{"folder", "true"}});
    bind("Alt+v", "reference_view");
    bind("Alt+comma", "reference_shift", {{"delta", "-1"}});
    bind("Alt+period", "reference_shift", {{"delta", "1"}});
    bind("Alt+z", "plan_undo");
    bind("Alt+Shift+z", "plan_redo");
    bind("Alt+y", "plan_redo");
    bind("i", "interval", {{"on", "toggle"}}, texts::tr(texts::key_interval));
    bind("t", "test_shot");
    // Presentation remotes and foot pedals.
    bind("Page_Down", "capture");
    bind("Page_Up", "take_back");
    bind("Return", "capture");
    bind("F5", "play_or_stop");
    bind("b", "live", {{"on", "toggle"}}, kSwitchView);
    // The numeric keypad, a station of its own under one hand.
    bind("KP_Enter", "capture");
    bind("KP_0", "play_or_stop");
    bind("KP_Decimal", "take_back");
    bind("KP_Add", "duration", {{"delta", "1"}}, kLonger);
    bind("KP_Subtract", "duration", {{"delta", "-1"}}, kShorter);
    bind("KP_4", "select_step", {{"delta", "-1"}}, kBefore);
    bind("KP_6", "select_step", {{"delta", "1"}}, kAfter);
    bind("KP_7", "select_first");
    bind("KP_1", "select_last");
    bind("KP_8", "onion");
    bind("KP_2", "live", {{"on", "toggle"}}, kSwitchView);
    bind("KP_5", "short_play");
    bind("KP_9", "undo");
    bind("KP_3", "redo");
    bind("KP_Multiply", "flicker");
    bind("KP_Divide", "onion", {{"layers", "next"}}, kMoreLayers);
    return map;
}

namespace {

// Stripping "\r" lets files with Windows line ends be read, as getline() removes only the "\n".
std::string trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// A key's name: optional modifiers in order, then a name of letters, digits
// and "_" (one printable character for letters and digits).
bool valid_key(const std::string& key)
{
    // Each modifier is taken off at most once and in this order. "Shift+Ctrl+e" therefore leaves
    // "Ctrl+e", whose "+" is refused below; this way a combination has just one spelling, the one
    // lookup compares with.
    std::string rest = key;
    for (const char* mod : {"Ctrl+", "Alt+", "Shift+"}) {
        const std::string m = mod;
        if (rest.compare(0, m.size(), m) == 0)
            rest = rest.substr(m.size());
    }
    if (rest.empty() || rest.size() > 20)
        return false;
    // The cast is needed because isalnum() is undefined for negative values, which a byte of UTF-8
    // can be as a plain char.
    for (char c : rest)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

// The command's args field is a list of names parted by blanks. Whole words are compared, so a
// name that merely begins like a listed one does not pass.
bool takes_arg(const StationCommand& c, const std::string& name)
{
    std::istringstream words(c.args);
    std::string w;
    while (words >> w)
        if (w == name)
            return true;
    return false;
}

}  // namespace

// Each line stands by itself: a refused one adds a problem and leaves the map as it was, and
// reading goes on. The map is changed, not cleared, so keys the text does not name keep what they
// had.
void key_map_parse(const std::string& text, KeyMap& map, std::vector<std::string>& problems)
{
    std::istringstream lines(text);
    std::string line;
    std::set<std::string> given;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines are counted too, so the number in a message is the line's place
        // in the file.
        ++number;
        auto refuse = [&](const std::string& why) {
            problems.push_back(texts::format(texts::file_line_problem, number, why));
        };
        // Measured before trimming, so blanks at the ends count toward the limit.
        if (line.size() > kKeyMapMaxLine) {
            refuse(texts::tr(texts::key_map_line_too_long));
            continue;
        }
        line = trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            refuse(texts::tr(texts::key_map_line_missing_equals));
            continue;
        }
        const std::string key = trim(line.substr(0, eq));
        if (!valid_key(key)) {
            refuse(texts::format(texts::key_map_bad_key_name, key));
            continue;
        }
        // The key is noted before its command is looked at. A first line with an unknown command
        // still uses up the key, and a second line for it is refused as well.
        if (!given.insert(key).second) {
            refuse(texts::format(texts::key_map_key_given_twice, key));
            continue;
        }
        std::istringstream words(line.substr(eq + 1));
        std::string command;
        words >> command;
        // An empty command makes set() remove the binding. Words after "none" are not looked at.
        if (command == "none") {
            map.set({key, "", {}, ""});
            continue;
        }
        const StationCommand* c = station_command(command);
        if (c == nullptr) {
            refuse(texts::format(texts::unknown_command, command));
            continue;
        }
        KeyBinding binding{key, command, {}, ""};
        std::string word;
        bool good = true;
        // Arguments are parted by blanks, so a value cannot contain one. The first "=" splits the
        // word, and only the name is checked here; the value is kept as written.
        while (good && words >> word) {
            const size_t at = word.find('=');
            const std::string name = word.substr(0, at);
            if (at == std::string::npos || at == 0 || !takes_arg(*c, name)) {
                refuse(texts::format(texts::command_takes_no_such_argument, command, word));
                good = false;
            } else {
                binding.args.set(name, word.substr(at + 1));
            }
        }
        // Applied only when every argument was accepted, so a line never takes effect in part.
        if (good)
            map.set(binding);
    }
}

// True means the text was read, even if some of its lines were refused, so callers must look at
// problems as well. A path that is empty or fails stat() gives false with nothing said.
bool key_map_read(const std::string& path, KeyMap& map, std::vector<std::string>& problems)
{
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0)
        return false;
    // Checked before opening, so a directory or a pipe is refused without being read. A file of
    // exactly 16384 bytes still passes, and the message gives the limit as 16.
    if (!S_ISREG(st.st_mode) || size_t(st.st_size) > kKeyMapMaxBytes) {
        problems.push_back(texts::format(texts::key_map_not_a_key_file, path, kKeyMapMaxBytes / 1024));
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        problems.push_back(texts::format(texts::key_map_unreadable, path));
        return false;
    }
    key_map_parse(text.str(), map, problems);
    return true;
}

// Gives the form key_map_parse() reads, for example "KP_Add = duration delta=1". The help words
// are left out.
std::string key_binding_text(const KeyBinding& binding)
{
    std::string text = binding.key + " = " + binding.command;
    for (const auto& arg : binding.args.all())
        text += " " + arg.first + "=" + arg.second;
    return text;
}
