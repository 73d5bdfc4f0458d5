/*
 * Turns an FLTK key press into the text name the key map is looked up with. pressed_key_name picks
 * the key code out of the current event and hands it to key_name with the modifier state and typed
 * text. key_name then puts the modifier prefixes before what base_name finds for the key alone. An
 * empty string at any step means the press has no name.
 */
#include "capture_app/key_names.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>

#include <cstring>

namespace {

std::string base_name(int key)
{
    if (key == ' ')
        return "space";
    if ((key >= 'a' && key <= 'z') || (key >= '0' && key <= '9'))
        return std::string(1, char(key));
    // Function keys count up from FL_F, so FL_F + 5 gives "F5"; FL_F itself is no key, hence the
    // strict comparison.
    if (key > FL_F && key <= FL_F_Last)
        return "F" + std::to_string(key - FL_F);
    // Keypad codes are FL_KP plus the character on the key: FL_KP + '7' gives "KP_7".
    if (key >= FL_KP + '0' && key <= FL_KP + '9')
        return "KP_" + std::string(1, char(key - FL_KP));
    switch (key) {
    case FL_KP_Enter: return "KP_Enter";
    case FL_KP + '.': return "KP_Decimal";
    case FL_KP + ',': return "KP_Decimal";
    case FL_KP + '+': return "KP_Add";
    case FL_KP + '-': return "KP_Subtract";
    case FL_KP + '*': return "KP_Multiply";
    case FL_KP + '/': return "KP_Divide";
    case FL_BackSpace: return "BackSpace";
    case FL_Tab: return "Tab";
    case FL_Enter: return "Return";
    case FL_Escape: return "Escape";
    case FL_Delete: return "Delete";
    case FL_Insert: return "Insert";
    case FL_Home: return "Home";
    case FL_End: return "End";
    case FL_Left: return "Left";
    case FL_Right: return "Right";
    case FL_Up: return "Up";
    case FL_Down: return "Down";
    case FL_Page_Up: return "Page_Up";
    case FL_Page_Down: return "Page_Down";
    case '-': return "minus";
    case '=': return "equal";
    case ',': return "comma";
    case '.': return "period";
    case '/': return "slash";
    default: return "";
    }
}

}  // namespace

std::string key_name(int key, int state, const char* typed)
{
    if (state & FL_META)
        return "";  // the desktop's keys, never ours
    const bool ctrl = (state & FL_CTRL) != 0, alt = (state & FL_ALT) != 0;
    // Keypad keys skip the test of the typed text, otherwise the keypad's "+" would come out as
    // "plus" and not "KP_Add".
    const bool keypad = key >= FL_KP && key <= FL_KP_Last;
    // "+" and "-" by what they typed: on most layouts "+" needs Shift.
    if (!ctrl && !alt && !keypad && typed != nullptr) {
        if (std::strcmp(typed, "+") == 0)
            return "plus";
        if (std::strcmp(typed, "-") == 0)
            return "minus";
    }
    const std::string base = base_name(key);
    if (base.empty())
        return "";
    // The prefix order is fixed, so one combination has one spelling: z with Shift and Ctrl held
    // is "Ctrl+Shift+z", whichever was pressed first.
    std::string name;
    if (ctrl)
        name += "Ctrl+";
    if (alt)
        name += "Alt+";
    if (state & FL_SHIFT)
        name += "Shift+";
    return name + base;
}

std::string pressed_key_name()
{
    // With NumLock off FLTK turns the keypad's keys into the arrows, Home,
    // Delete...; the keypad is one station either way, so its own key
    // counts.
    const int original = Fl::event_original_key();
    const bool keypad = (original >= FL_KP && original <= FL_KP_Last) || original == FL_KP_Enter;
    return key_name(keypad ? original : Fl::event_key(), Fl::event_state(),
                    Fl::event_length() > 0 ? Fl::event_text() : nullptr);
}
