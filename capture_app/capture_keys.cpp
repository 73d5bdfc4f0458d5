// The window's keys, taken before any widget sees them: a button with the
// keyboard focus would take Space and Return for itself.
#include "capture_app/zivo_capture_ui.h"

#include <FL/Fl.H>

namespace {

ZivoCaptureUI* keys_ui = nullptr;

bool ours(Fl_Window* w)
{
    return keys_ui != nullptr && keys_ui->win_principal != nullptr && w != nullptr &&
           (w == keys_ui->win_principal || w->top_window() == keys_ui->win_principal);
}

int dispatch(int event, Fl_Window* w)
{
    if ((event == FL_KEYBOARD || event == FL_PUSH) && ours(w))
        keys_ui->user_acted();
    if (event == FL_KEYBOARD && ours(w) && keys_ui->handle_key())
        return 1;
    return Fl::handle_(event, w);
}

}  // namespace

bool ZivoCaptureUI::handle_key()
{
    if (imgv->drawing())
        return false;  // a dialog opened by a camera filter has the keys
    // Any modal dialog (export, file chooser, message box) has the keys,
    // wherever the pointer is: without a window manager X sends them to the
    // window under it.
    if ((Fl::modal() != nullptr && Fl::modal() != win_principal) || Fl::grab() != nullptr)
        return false;
    if (busy_)
        return true;  // a command still runs (an export writing): not now
    const int key = Fl::event_key();
    const int mods = Fl::event_state() & (FL_CTRL | FL_ALT | FL_META);
    if (handle_plan_key(key, mods) || handle_station_key(key, mods))
        return true;
    if (mods == FL_CTRL) {
        if (key == 'e')
            export_take();
        else if (key == 'f')
            choose_filter();
        else if (key == 'q')
            quit();
        else if (key == 't')
            lock_stills_settings(!stills_settings_locked_);
        else
            return false;
        return true;
    }
    if (mods != 0)
        return false;
    switch (key) {
    case ' ':
        capture();
        return true;
    case FL_BackSpace:
        take_back();
        return true;
    case 'o':
        set_onion(imgv->onion_skin == 0);
        return true;
    case 'f':
        set_flicker(btn_flicker->value() == 0);
        return true;
    case 'l':
        set_live(btn_live->value() == 0);
        return true;
    case 'p':
        play_or_stop();
        return true;
    case 'c':
        camera_settings();
        return true;
    case 'h':
        open_message_history();
        return true;
    case FL_Escape:
        escape();
        return true;
    default:
        break;
    }
    const char typed = Fl::event_length() > 0 ? Fl::event_text()[0] : '\0';
    if (typed == '+' || key == FL_KP + '+') {
        change_duration(1);
        return true;
    }
    if (typed == '-' || key == FL_KP + '-') {
        change_duration(-1);
        return true;
    }
    return false;
}

void capture_keys_attach(ZivoCaptureUI* ui)
{
    keys_ui = ui;
    Fl::event_dispatch(dispatch);
}
