/*
 * Builds the player's main window and routes its widget events into member functions.
 * make_window() has to run first, because it creates the widgets the rest works on;
 * set_language_ui() then sets their texts. FLTK hands each static callback the widget concerned,
 * and from there the callback finds the ZivoPlayerUI object in the window's user data and calls
 * the member ending in _i. The transport commands act on the view's anim_list, while the value of
 * the full-screen button is the state that both fullscr() and a close request go by.
 */
#include "player/zivo_player_ui.h"

#include "player/help_browser.h"
#include "player/icons.h"
#include "player/player_window.h"
#include "texts/player_texts.h"
#include "window_look/window_look.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/fl_ask.H>

#include <cstdlib>

namespace {

// Where the install puts the manual: under the install prefix, by default
// /usr/local/share/zivo/manual/zivo_player_pt.html.
const char kManualPath[] = ZIVO_DATA_DIR "/manual/zivo_player_pt.html";

// All transport buttons share one row and size, so only x varies. FLTK draws a label that starts
// with @ as a symbol. label() keeps the pointer without copying, so `symbol` must outlive the
// button, as a string literal does.
Fl_Button* make_transport_button(int x, const char* symbol, int key)
{
    Fl_Button* b = make_look_button(x, 550, 40, 36);
    b->label(symbol);
    b->shortcut(key);
    return b;
}

// Climbs from the widget to its strip and from there to the window, whose user data is the
// ZivoPlayerUI. This holds only for widgets placed directly in a strip that is itself a direct
// child of the window; one more group in between would make the cast read the wrong user data.
ZivoPlayerUI* owner_of_strip_widget(Fl_Widget* o)
{
    return static_cast<ZivoPlayerUI*>(o->parent()->parent()->user_data());
}

}  // namespace

// FLTK adds each new widget to the group that is currently open, and constructing a group or
// window opens it. The order of the constructors and end() calls therefore decides who is whose
// parent, which owner_of_strip_widget() depends on.
Fl_Double_Window* ZivoPlayerUI::make_window()
{
    // The member is declared as Fl_Double_Window, but fullscr() casts it back to PlayerWindow, so
    // no other window type may be created here.
    win_principal = new PlayerWindow(730, 595);
    Fl_Double_Window* o = win_principal;
    look_main_window(o);
    // Stores `this` as the window's user data. The strip widgets get no user data of their own, so
    // their callbacks reach this object through the window too.
    o->callback(reinterpret_cast<Fl_Callback*>(cb_win_principal), this);

    grp_file = new Fl_Group(4, 5, 720, 38);
    grp_file->box(FL_EMBOSSED_FRAME);

    edt_file_name = new Fl_Input(55, 12, 626, 25, texts::tr(texts::file_name_label));
    edt_file_name->labelsize(10);
    edt_file_name->textsize(12);
    edt_file_name->align(Fl_Align(FL_ALIGN_LEFT | FL_ALIGN_TEXT_OVER_IMAGE));
    // The callback runs on Enter only, not on each keystroke, so a half-typed name is not acted
    // on.
    edt_file_name->when(FL_WHEN_ENTER_KEY);
    edt_file_name->callback(reinterpret_cast<Fl_Callback*>(cb_edt_file_name));

    btn_load = make_look_button(686, 9, 32, 30);
    btn_load->image(image_filefind);
    btn_load->tooltip(texts::tr(texts::load_tip));
    btn_load->shortcut(FL_CTRL + 'g');
    btn_load->callback(reinterpret_cast<Fl_Callback*>(cb_btn_load));
    grp_file->end();

    imgv = new ImageViewer(5, 45, 720, 480);
    // When the window is resized, the view is the part that takes up the change.
    o->resizable(imgv);
    imgv->box(FL_ENGRAVED_FRAME);
    imgv->color(FL_GRAY);
    imgv->selection_color(FL_GRAY);
    imgv->labelsize(14);
    imgv->callback(reinterpret_cast<Fl_Callback*>(cb_imgv));
    imgv->end();  // it is a window: new widgets must not go into it

    // The strip begins at y 500, inside the view's span of 45 to 525, but its children start at y
    // 528 and the strip draws no box, so nothing is painted over the view.
    grp_controls = new Fl_Group(5, 500, 722, 90);
    grp_controls->box(FL_NO_BOX);

    // The slider spans x 237 to 502, matching the transport row below it, which ends at 461 + 40 =
    // 501.
    sl_play = new Fl_Slider(237, 528, 265, 20);
    sl_play->type(FL_HOR_NICE_SLIDER);
    sl_play->range(1, 300);
    // Whole steps keep the value an exact capture number, so the cast to int in cb_sl_play_i()
    // loses nothing.
    sl_play->step(1);
    sl_play->value(1);
    // An inactive widget takes no input, so the slider cannot be dragged until it is activated.
    sl_play->deactivate();
    sl_play->callback(reinterpret_cast<Fl_Callback*>(cb_sl_play));

    btn_first = make_transport_button(237, "@|<", FL_Home);
    btn_first->down_box(FL_PLASTIC_UP_BOX);
    btn_first->callback(reinterpret_cast<Fl_Callback*>(cb_btn_first));

    btn_rew = make_transport_button(282, "@<|", '<');
    btn_rew->callback(reinterpret_cast<Fl_Callback*>(cb_btn_rew));

    btn_pause = make_transport_button(327, "@||", FL_Pause);
    btn_pause->callback(reinterpret_cast<Fl_Callback*>(cb_btn_pause));

    btn_play = make_transport_button(371, "@>", FL_CTRL + FL_Enter);
    btn_play->callback(reinterpret_cast<Fl_Callback*>(cb_btn_play));

    btn_fwd = make_transport_button(416, "@|>", '>');
    btn_fwd->tooltip(texts::tr(texts::next_capture_tip));
    btn_fwd->callback(reinterpret_cast<Fl_Callback*>(cb_btn_fwd));

    btn_last = make_transport_button(461, "@>|", FL_End);
    btn_last->tooltip(texts::tr(texts::last_capture_tip));
    btn_last->callback(reinterpret_cast<Fl_Callback*>(cb_btn_last));

    btn_manual = make_look_button(654, 528, 32, 30);
    btn_manual->image(image_help);
    btn_manual->tooltip(texts::tr(texts::help_tip));
    btn_manual->shortcut(FL_F + 1);
    btn_manual->callback(reinterpret_cast<Fl_Callback*>(cb_btn_manual));

    btn_exit = make_look_button(692, 528, 32, 30);
    btn_exit->image(image_exit);
    btn_exit->tooltip(texts::tr(texts::quit_tip));
    btn_exit->callback(reinterpret_cast<Fl_Callback*>(cb_btn_exit));

    btn_export = make_look_button(48, 528, 32, 30);
    btn_export->image(image_filesave);
    btn_export->tooltip(texts::tr(texts::export_jpeg_list_tip));
    btn_export->shortcut(FL_CTRL + 'e');
    btn_export->callback(reinterpret_cast<Fl_Callback*>(cb_btn_export));

    btn_import = make_look_button(10, 528, 32, 30);
    btn_import->image(image_importjpeg);
    btn_import->tooltip(texts::tr(texts::import_jpeg_list_tip));
    btn_import->shortcut(FL_CTRL + 'm');
    btn_import->callback(reinterpret_cast<Fl_Callback*>(cb_btn_import));

    btn_fullscr = make_look_button(616, 528, 32, 30);
    // A toggle button keeps its value after the click, which lets it double as the record of
    // whether the window is in full screen.
    btn_fullscr->type(FL_TOGGLE_BUTTON);
    btn_fullscr->image(image_window_fullscreen);
    btn_fullscr->tooltip(texts::tr(texts::full_screen_tip));
    btn_fullscr->shortcut(FL_ALT + FL_Enter);
    btn_fullscr->callback(reinterpret_cast<Fl_Callback*>(cb_btn_fullscr));
    // Under the import and export buttons, left of the transport.
    box_info = new Fl_Box(8, 561, 226, 28);
    box_info->box(FL_NO_BOX);
    box_info->labelsize(10);
    box_info->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    grp_controls->end();

    o->position(154, 66);
    // Matches the slider's starting value of 1, so the first drag yields the right difference.
    last_pos = 1;
    // The window has to be made modal before it is shown; the caller gets it back still hidden.
    o->set_modal();
    o->end();
    return o;
}

// Can run again after a change of language, since it only overwrites texts. The first, rewind,
// pause and play buttons get their tooltips only here, as does the window its title.
void ZivoPlayerUI::set_language_ui()
{
    // The formatted title is a temporary string that is gone after this statement, so the label
    // must be copied; plain label() would keep a dangling pointer.
    win_principal->copy_label(texts::format(texts::player_window_title, ZIVO_VERSION).c_str());
    win_principal->tooltip("");
    edt_file_name->label(texts::tr(texts::file_name_label));
    edt_file_name->tooltip("");
    btn_load->tooltip(texts::tr(texts::load_existing_file_tip));
    btn_first->tooltip(texts::tr(texts::first_capture_tip));
    btn_rew->tooltip(texts::tr(texts::previous_capture_tip));
    btn_pause->tooltip(texts::tr(texts::stop_tip));
    btn_play->tooltip(texts::tr(texts::play_tip));
    btn_fwd->tooltip(texts::tr(texts::next_capture_tip));
    btn_last->tooltip(texts::tr(texts::last_capture_tip));
    btn_manual->tooltip("");
    btn_exit->tooltip(texts::tr(texts::close_application_tip));
    btn_export->tooltip(texts::tr(texts::export_video_or_pictures_tip));
    btn_import->tooltip(texts::tr(texts::import_jpeg_folder_tip));
    btn_fullscr->tooltip("");
    look_portuguese_dialogs();
}

// Brings the window in line with the full-screen button, so the button's value must be set before
// the call.
void ZivoPlayerUI::fullscr()
{
    // FLTK 1.3 cannot make a child window full screen by itself: the view
    // covers its full-screen parent instead, hiding the controls.
    PlayerWindow* win = static_cast<PlayerWindow*>(win_principal);
    if (btn_fullscr->value()) {
        win->cover_with(imgv);
        win->fullscreen();
    } else {
        win->cover_with(nullptr);
        // The view was stretched over the window, so it gets back the place make_window() gave it.
        // Keep the two sets of numbers equal.
        imgv->resize(5, 45, 720, 480);
        win->fullscreen_off(270, 76, 730, 600);
        // In FLTK, hiding a window destroys its system window and showing it creates a new one, so
        // the window comes back fresh in its normal state.
        win->hide();
        win->show();
    }
}

// Only changes the text shown: setting the value from code does not run the field's callback, so
// no load is started.
void ZivoPlayerUI::redraw_file_name(char* name)
{
    edt_file_name->value(name);
}

// ---- Window and transport callbacks ---------------------------------------

void ZivoPlayerUI::cb_win_principal_i(Fl_Double_Window*, void*)
{
    // Close request or Escape: in full screen it only leaves full screen.
    if (btn_fullscr->value()) {
        // Clear the button first, because fullscr() reads it. Setting the value from code does not
        // run the button's callback, hence the direct call after it.
        btn_fullscr->value(0);
        fullscr();
    } else {
        // Ends the process from inside the callback: static objects are destroyed, but locals of
        // the functions still running, main() included, are not.
        std::exit(0);
    }
}
void ZivoPlayerUI::cb_win_principal(Fl_Double_Window* o, void* v)
{
    static_cast<ZivoPlayerUI*>(o->user_data())->cb_win_principal_i(o, v);
}

void ZivoPlayerUI::cb_edt_file_name(Fl_Input* o, void* v)
{
    owner_of_strip_widget(o)->cb_edt_file_name_i(o, v);
}

void ZivoPlayerUI::cb_btn_load(Fl_Button* o, void* v)
{
    owner_of_strip_widget(o)->cb_btn_load_i(o, v);
}

// The view needs no action of its own, so its callback does nothing.
void ZivoPlayerUI::cb_imgv_i(ImageViewer*, void*) {}
void ZivoPlayerUI::cb_imgv(ImageViewer* o, void* v)
{
    // The view sits in the window itself, not in a strip.
    static_cast<ZivoPlayerUI*>(o->parent()->user_data())->cb_imgv_i(o, v);
}

// The list is moved by a difference, not to an absolute position. With last_pos 1, dragging to 25
// steps by 24; dragging back to 10 then steps by -15. last_pos must be updated after the step, or
// the difference would always be 0.
void ZivoPlayerUI::cb_sl_play_i(Fl_Slider* o, void*)
{
    imgv->stop();
    const int pos = static_cast<int>(o->value());
    imglist_step(imgv->anim_list, pos - last_pos);
    last_pos = pos;
}
void ZivoPlayerUI::cb_sl_play(Fl_Slider* o, void* v)
{
    owner_of_strip_widget(o)->cb_sl_play_i(o, v);
}

void ZivoPlayerUI::cb_btn_first_i(Fl_Button*, void*)
{
    // Stop before moving, so that playback does not carry on from the new position; the other
    // moving commands do the same.
    imgv->stop();
    imglist_rew(imgv->anim_list);
}
void ZivoPlayerUI::cb_btn_first(Fl_Button* o, void* v)
{
    owner_of_strip_widget(o)->cb_btn_first_i(o, v);
}

void ZivoPlayerUI::cb_btn_rew_i(Fl_Button*, void*)
{
    imgv->stop();
    imglist_step_backward(imgv->anim_list);
}
void ZivoPlayerUI::cb_btn_rew(Fl_Button* o, void* v)
{
    owner_of_strip_widget(o)->cb_btn_rew_i(o, v);
}

void ZivoPlayerUI::cb_btn_pause_i(Fl_Button*, void*)
{
    imgv->stop();
}
void ZivoPlayerUI::cb_btn_pause(Fl_Button* o, void* v)
{
    owner_of_strip_widget(o)->cb_btn_pause_i(o, v);
}

// The only transport command that does not stop the view first.
void ZivoPlayerUI::cb_btn_play_i(Fl_Button*, void*)
{
    imgv->play();
}
void ZivoPlayerUI::cb_btn_play(Fl_Button* o, void* v)
{
    owner_of_strip_widget(o)->cb_btn_play_i(o, v);
}

void ZivoPlayerUI::cb_btn_fwd_i(Fl_Button*, void*)
{
    imgv->stop();
    imglist_step_foward(imgv->anim_list);
}
void ZivoPlayerUI::cb_btn_fwd(Fl_Button* o, void* v)
{
    owner_of_strip_widget(o)->cb_btn_fwd_i(o, v);
}

void ZivoPlayerUI::cb_btn_last_i(Fl_Button*, void*)
{
    imgv->stop();
    imglist_go_to_end(imgv->anim_list);
}
void ZivoPlayerUI::cb_btn_last(Fl_Button* o, void* v)
{
    owner_of_strip_widget(o)->cb_btn_last_i(o, v);
}

// Only a failure is shown, along with the path that was tried. The message goes through "%s"
// because fl_alert() takes a printf format, and a percent sign in the path would otherwise be read
// as a conversion.
void ZivoPlayerUI::cb_btn_manual_i(Fl_Button*, void*)
{
    // The browser runs on its own; the player goes on at once either way.
    if (!open_manual(kManualPath))
        fl_alert("%s", texts::format(texts::manual_not_opened, kManualPath).c_str());
}
void ZivoPlayerUI::cb_btn_manual(Fl_Button* o, void* v)
{
    owner_of_strip_widget(o)->cb_btn_manual_i(o, v);
}

// Quits straight away, without the full-screen check that a close request makes.
void ZivoPlayerUI::cb_btn_exit_i(Fl_Button*, void*)
{
    std::exit(0);
}
void ZivoPlayerUI::cb_btn_exit(Fl_Button* o, void* v)
{
    owner_of_strip_widget(o)->cb_btn_exit_i(o, v);
}

void ZivoPlayerUI::cb_btn_export(Fl_Button* o, void* v)
{
    owner_of_strip_widget(o)->cb_btn_export_i(o, v);
}

void ZivoPlayerUI::cb_btn_import(Fl_Button* o, void* v)
{
    owner_of_strip_widget(o)->cb_btn_import_i(o, v);
}

// FLTK flips a toggle button before it runs the callback, so fullscr() already sees the new state.
void ZivoPlayerUI::cb_btn_fullscr_i(Fl_Button*, void*)
{
    fullscr();
}
void ZivoPlayerUI::cb_btn_fullscr(Fl_Button* o, void* v)
{
    owner_of_strip_widget(o)->cb_btn_fullscr_i(o, v);
}
