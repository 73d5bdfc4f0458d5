// Seeing the shot: how many captures the onion skin shows, the guides, the
// mirrored view and the focus check. None of them touches the files.
#include "capture_app/zivo_capture_ui.h"

#include "capture_app/view_guides.h"
#include "texts/station_texts.h"

#include <FL/Fl_Menu_Item.H>

#include <algorithm>

void ZivoCaptureUI::set_onion_layers(int layers)
{
    layers = std::max(1, std::min(5, layers));
    imgv->onion_layers = layers;
    cnt_onion_layers->value(layers);
    imgv->redraw();
}

void ZivoCaptureUI::toggle_guide(unsigned guide)
{
    imgv->guides ^= guide;
    auto* items = const_cast<Fl_Menu_Item*>(btn_guides->menu());
    for (int i = 0; i < kGuideCount; ++i) {
        if (imgv->guides & (1u << i))
            items[i].set();
        else
            items[i].clear();
    }
    imgv->redraw();
}

void ZivoCaptureUI::set_mirror(bool x, bool y)
{
    imgv->mirror_x = x;
    imgv->mirror_y = y;
    btn_mirror_x->value(x ? 1 : 0);
    btn_mirror_y->value(y ? 1 : 0);
    imgv->redraw();
}

// The window over the whole screen, its view as large as it can be; again,
// back to where and how large it was.
void ZivoCaptureUI::toggle_full_screen()
{
    if (win_principal->fullscreen_active()) {
        win_principal->fullscreen_off(windowed_[0], windowed_[1], windowed_[2], windowed_[3]);
        return;
    }
    windowed_[0] = win_principal->x();
    windowed_[1] = win_principal->y();
    windowed_[2] = win_principal->w();
    windowed_[3] = win_principal->h();
    win_principal->fullscreen();
    show_status(texts::tr(texts::full_screen_on));
}

// Off, 100 %, 200 %, off again.
void ZivoCaptureUI::cycle_focus()
{
    imgv->focus_zoom = (imgv->focus_zoom + 1) % 3;
    btn_focus->value(imgv->focus_zoom != 0 ? 1 : 0);
    if (imgv->focus_zoom != 0 && imgv->live == 0)
        show_status(texts::tr(texts::focus_on_live_only));
    imgv->redraw();
}
