#include "window_look/window_look.h"

void look_main_window(Fl_Window* window)
{
    window->box(FL_PLASTIC_UP_BOX);
    window->color(kPanelColour);
    window->labelfont(FL_COURIER_ITALIC);
    window->labelcolor(158);
}

Fl_Button* make_look_button(int x, int y, int w, int h)
{
    Fl_Button* b = new Fl_Button(x, y, w, h);
    b->box(FL_PLASTIC_UP_BOX);
    b->color(kPanelColour);
    return b;
}
