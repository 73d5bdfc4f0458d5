// The window's keys, taken before any widget sees them: a button with the
// keyboard focus would take Space and Return for itself.
#include "capture_app/zivo_capture_ui.h"

#include "capture_app/key_names.h"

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
    // Any key stops an interval capture, and does nothing else; Shift,
    // NumLock and the like alone are no key.
    const int key = Fl::event_key();
    const bool modifier = (key >= FL_Shift_L && key <= FL_Alt_R) || key == FL_Num_Lock ||
                          key == FL_Caps_Lock || key == 0;
    if (interval_running() && !modifier) {
        stop_interval();
        return true;
    }
    if (handle_plan_key())
        return true;
    const KeyBinding* binding = keys_.find_pressed(pressed_key_name());
    if (binding == nullptr)
        return false;
    run_command(binding->command, binding->args);
    return true;
}

void capture_keys_attach(ZivoCaptureUI* ui)
{
    keys_ui = ui;
    Fl::event_dispatch(dispatch);
}
