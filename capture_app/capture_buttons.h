// The capture window's buttons: the shared look, a small label, a darker
// colour while pressed or switched on.
#ifndef ZIVO_CAPTURE_APP_CAPTURE_BUTTONS_H
#define ZIVO_CAPTURE_APP_CAPTURE_BUTTONS_H

#include <FL/Fl_Button.H>

Fl_Button* make_capture_button(int x, int y, int w, int h, const char* label,
                               int type = FL_NORMAL_BUTTON);

#endif
