/*
 * Runs key_name over a table of FLTK key codes, modifier states and typed text, and checks the
 * name that comes back. Ctrl is written before Shift, and lock keys add no prefix. Presses with
 * Meta, or of Shift alone, give an empty name.
 */
#include "capture_app/key_names.h"

#include <FL/Enumerations.H>

#include <gtest/gtest.h>

namespace {

TEST(KeyNames, NamesAsTheKeyMapWritesThem)
{
    // `typed` is null for keys that type nothing. Ctrl+Shift+z types 0x1a, so its name has to come
    // from `key`.
    struct Case {
        int key, state;
        const char* typed;
        const char* name;
    } cases[] = {
        {' ', 0, " ", "space"},
        {' ', FL_SHIFT, " ", "Shift+space"},
        {'z', FL_CTRL | FL_SHIFT, "\x1a", "Ctrl+Shift+z"},
        {'1', FL_ALT, "1", "Alt+1"},
        {'=', FL_SHIFT, "+", "plus"},       // "+" whichever key typed it
        {'-', 0, "-", "minus"},
        {FL_KP + '+', 0, "+", "KP_Add"},    // the keypad's own
        {FL_KP + '7', 0, "7", "KP_7"},
        {FL_KP + '7', FL_NUM_LOCK, "7", "KP_7"},
        {FL_KP + '.', 0, ".", "KP_Decimal"},
        {FL_KP_Enter, 0, "\r", "KP_Enter"},
        {FL_Page_Down, 0, nullptr, "Page_Down"},
        {FL_F + 5, 0, nullptr, "F5"},
        {FL_Enter, 0, "\r", "Return"},
        {'b', FL_CAPS_LOCK, "B", "b"},
        {'q', FL_META, "q", ""},            // the desktop's
        {FL_Shift_L, FL_SHIFT, nullptr, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(key_name(c.key, c.state, c.typed), c.name) << c.name;
}

}  // namespace
