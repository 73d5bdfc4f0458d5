/*
 * Turns the key map into a two-column list of keys and what they do, and shows it in a window of
 * its own. Each binding becomes one line, its key reworded as the keyboard prints it and its text
 * taken from the binding or else from the command table. The window is built on the first call and
 * kept; every call fills the list again, so it follows the map it is given. The last lines tell
 * where and how the keys can be changed.
 */
#include "capture_app/key_help.h"

#include "station/command_table.h"
#include "texts/station_texts.h"
#include "window_look/window_look.h"

#include <FL/Fl_Browser.H>
#include <FL/Fl_Double_Window.H>

namespace {

Fl_Double_Window* help_window = nullptr;
Fl_Browser* help_list = nullptr;

// Keys as the keyboard prints them, where X's names are not Portuguese.
std::string shown_key(const std::string& key)
{
    static const std::pair<const char*, const char*> kWords[] = {
        {"Page_Down", "Page Down"}, {"Page_Up", "Page Up"}, {"plus", "+"},
        {"minus", "-"},             {"Return", "Enter"},
    };
    // The keypad's keys by what is printed on them.
    static const std::pair<const char*, const char*> kKeypad[] = {
        {"Enter", "Enter"}, {"Decimal", "."},  {"Add", "+"},
        {"Subtract", "-"},  {"Multiply", "*"}, {"Divide", "/"},
    };
    std::string mods, base = key;
    // Modifiers are taken off the front in this order, so that only the bare key is looked up:
    // "Ctrl+Shift+Page_Down" leaves "Page_Down" and comes back as "Ctrl+Shift+Page Down".
    for (const char* m : {"Ctrl+", "Alt+", "Shift+"}) {
        const std::string mod = m;
        if (base.compare(0, mod.size(), mod) == 0) {
            mods += mod;
            base = base.substr(mod.size());
        }
    }
    if (base == "space")
        return mods + texts::tr(texts::space_key);
    for (const auto& w : kWords)
        if (base == w.first)
            return mods + w.second;
    // Keypad keys missing from the table keep the rest of their name: "KP_Add" gives "+", while
    // "KP_7" gives "7".
    if (base.compare(0, 3, "KP_") == 0) {
        std::string printed = base.substr(3);
        for (const auto& k : kKeypad)
            if (printed == k.first)
                printed = k.second;
        return mods + texts::format(texts::keypad_key, printed);
    }
    // Only single characters are raised, so "a" is shown as "A" and a name such as "F5" stays as
    // it is.
    if (base.size() == 1)
        base[0] = char(std::toupper(static_cast<unsigned char>(base[0])));
    return mods + base;
}

}  // namespace

std::vector<std::string> key_help_lines(const KeyMap& map)
{
    std::vector<std::string> lines;
    for (const KeyBinding& b : map.bindings()) {
        std::string what = b.help;
        if (what.empty()) {
            // The command's own words, without its arguments' ranges, and
            // the arguments the animator's line gives.
            const StationCommand* c = station_command(b.command);
            // A command missing from the table is shown by its bare name.
            what = c != nullptr ? texts::tr(c->help) : b.command;
            // Cuts from the first " (" on; a help text without one is kept whole, since substr
            // takes npos as the full length.
            what = what.substr(0, what.find(" ("));
            for (const auto& arg : b.args.all())
                what += " " + arg.first + "=" + arg.second;
        }
        lines.push_back(shown_key(b.key) + "\t" + what);
    }
    return lines;
}

void key_help_show(const KeyMap& map, const std::string& map_path, const Fl_Window* over)
{
    // `over` counts only on the first call: later the window reappears where the user left it.
    if (help_window == nullptr) {
        help_window = new Fl_Double_Window(640, 460, texts::tr(texts::key_help_title));
        look_main_window(help_window);
        help_list = new Fl_Browser(5, 5, 630, 450);
        help_list->textsize(12);
        help_list->color(FL_WHITE);
        // The list keeps the pointer and does not copy the widths, so the array must be static.
        // The 0 ends it, and the second column takes the room that is left.
        static const int kColumns[] = {190, 0};
        help_list->column_widths(kColumns);
        help_window->resizable(help_list);
        // Closes the group, so that widgets created later do not land in this window.
        help_window->end();
        if (over != nullptr)
            help_window->position(over->x() + 45, over->y() + 60);
    }
    help_list->clear();
    help_list->add(("@b" + std::string(texts::tr(texts::key_help_key_column)) + "\t@b" +
                    texts::tr(texts::key_help_what_column))
                       .c_str());
    // "@." ends the format codes of the key column, so a key that is itself "@" is printed instead
    // of being read as a code.
    for (const std::string& line : key_help_lines(map))
        help_list->add(("@." + line).c_str());
    help_list->add("");
    help_list->add(("@i@." + texts::format(texts::key_help_where_to_change, map_path)).c_str());
    help_list->add((std::string("@i@.") + texts::tr(texts::key_help_file_form)).c_str());
    help_window->show();
}
