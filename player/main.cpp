// The player: one main window around the OpenGL view, idle refresh, and the
// toolkit's event loop. Command-line arguments are ignored.
#include "player/zivo_player_ui.h"

#include <FL/Fl.H>

// The application state: the one window object and its window.
static ZivoPlayerUI* p;
static Fl_Double_Window* w;

void redraw_panel(void*)
{
    p->imgv->redraw();
    ImgList* list = p->imgv->anim_list;
    if (list != nullptr && list->current != nullptr)
        p->sl_play->value(list->current->fnum);
    else
        p->sl_play->value(0);
}

void readPreferences()
{
    p->load_mode = 0;
}

int main(int, char** argv)
{
    p = new ZivoPlayerUI();  // every member zero
    w = p->make_window();
    p->imgv->mode = 1;  // memory view: the player opens no camera
    p->set_language_ui();
    readPreferences();
    p->imgv->initialize(720, 480);
    w->show(1, argv);
    Fl::add_idle(redraw_panel, nullptr);
    return Fl::run();
}
