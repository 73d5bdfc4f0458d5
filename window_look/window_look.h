// The look every window of ours shares with the player's: pale yellow
// panels (colour 215), plastic buttons, the title in italic Courier.
#ifndef ZIVO_WINDOW_LOOK_WINDOW_LOOK_H
#define ZIVO_WINDOW_LOOK_WINDOW_LOOK_H

#include <FL/Enumerations.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>

constexpr Fl_Color kPanelColour = 215;

// The main window's box, colour and label (title) font and colour.
void look_main_window(Fl_Window* window);

// A button at x, y of w x h with the panels' box and colour.
Fl_Button* make_look_button(int x, int y, int w, int h);

// The toolkit's own dialogs (message boxes, the file chooser) in
// Portuguese, for every program with a window.
void look_portuguese_dialogs();

#endif
