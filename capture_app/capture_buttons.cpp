/*
 * Adds a type, pressed box, darker selection colour and small label to a shared-look button.
 */
#include "capture_app/capture_buttons.h"

#include "window_look/window_look.h"

Fl_Button* make_capture_button(int x, int y, int w, int h, const char* label, int type)
{
    Fl_Button* b = make_look_button(x, y, w, h);
    b->type(static_cast<uchar>(type));
    b->down_box(FL_PLASTIC_DOWN_BOX);
    b->selection_color(fl_darker(kPanelColour));
    b->labelsize(12);
    // FLTK keeps this pointer without copying, so the text must outlive the button.
    b->label(label);
    return b;
}
