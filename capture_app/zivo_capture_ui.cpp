// The window's widgets, their Portuguese texts and the callback pairs.
#include "capture_app/zivo_capture_ui.h"

#include "capture_app/capture_buttons.h"
#include "take/take.h"
#include "texts/capture_texts.h"
#include "window_look/window_look.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/fl_ask.H>

namespace {

// Under the view the strip of captures, then two rows of controls (labels
// above each, the buttons below) and the status line.
const int kStripY = 527;
const int kStripH = 74;
// The 15 above the row is room for the labels that the counter and the slider carry on top. The
// rows come out at 616 and 668, the status line at 710 and the window 738 high.
const int kRowY = kStripY + kStripH + 15;
const int kRowH = 36;
const int kRow2Y = kRowY + kRowH + 16;
const int kStatusY = kRow2Y + kRowH + 6;

// Fixes y and height to the first row, so callers give only x and width. A toggle type keeps its
// state in value(), which the onion, flicker and live callbacks read.
Fl_Button* make_button(int x, int w, const char* label, int type = FL_NORMAL_BUTTON)
{
    return make_capture_button(x, kRowY, w, kRowH, label, type);
}

// Finds the object through the user_data of the window around the widget. window() climbs past
// plain groups, so a button inside grp_controls still reaches win_principal; a widget placed
// inside imgv, a window itself, would reach the viewer's user_data instead.
ZivoCaptureUI* owner(Fl_Widget* o)
{
    return static_cast<ZivoCaptureUI*>(o->window()->user_data());
}

}  // namespace

// Builds the widgets in an order that matters: FLTK adds a new widget to the group still open, a
// group opens itself when constructed, and end() closes it. Several labels stay null here, so
// set_language_ui has to follow.
Fl_Double_Window* ZivoCaptureUI::make_window()
{
    win_principal = new Fl_Double_Window(730, kStatusY + 28);
    Fl_Double_Window* o = win_principal;
    look_main_window(o);
    // The pointer given here becomes the window's user_data. The button callbacks are registered
    // without an argument and depend on it through owner().
    o->callback(reinterpret_cast<Fl_Callback*>(cb_win_principal), this);

    grp_info = new Fl_Group(4, 5, 720, 38);
    grp_info->box(FL_EMBOSSED_FRAME);
    Fl_Box* dir_label = new Fl_Box(8, 12, 44, 25, texts::tr(texts::take_folder_label));
    dir_label->labelsize(10);
    dir_label->align(FL_ALIGN_RIGHT | FL_ALIGN_INSIDE);
    box_dir = new Fl_Box(55, 12, 345, 25);
    box_dir->box(FL_DOWN_BOX);
    box_dir->color(FL_WHITE);
    box_dir->labelsize(12);
    box_dir->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    box_totals = new Fl_Box(405, 12, 315, 25);
    box_totals->labelsize(12);
    box_totals->align(FL_ALIGN_RIGHT | FL_ALIGN_INSIDE);
    grp_info->end();

    imgv = new CaptureViewer(5, 45, 720, 480);
    // When the window grows in height, the view takes the extra; the strip, controls and status
    // line below keep their heights and move down.
    o->resizable(imgv);
    imgv->box(FL_ENGRAVED_FRAME);
    imgv->color(FL_GRAY);
    imgv->selection_color(FL_GRAY);
    // Both hooks name static functions, so the object is handed over beside each one as its data.
    imgv->on_drawn = viewer_drawn;
    imgv->on_drawn_data = this;
    imgv->mark_of = mark_of;
    imgv->mark_of_data = this;
    imgv->end();  // a window: new widgets must not go into it

    timeline = new Timeline(5, kStripY, 720, kStripH);
    // The strip borrows this object's thumbnails by pointer, so the object has to outlive it.
    timeline->thumbnails = &thumbnails;
    timeline->callback(reinterpret_cast<Fl_Callback*>(cb_timeline), this);

    // Spans both rows and the labels above the first: from 601, where the strip ends, 103 high,
    // down to 704.
    grp_controls = new Fl_Group(5, kRowY - 15, 722, kRow2Y + kRowH - kRowY + 15);
    grp_controls->box(FL_NO_BOX);

    btn_capture = make_button(10, 40, "@circle");
    btn_capture->labelcolor(FL_RED);
    btn_capture->callback(reinterpret_cast<Fl_Callback*>(cb_btn_capture));

    btn_undo = make_button(54, 40, "@undo");
    btn_undo->callback(reinterpret_cast<Fl_Callback*>(cb_btn_undo));

    cnt_duration = new Fl_Counter(100, kRowY, 100, kRowH);
    cnt_duration->type(FL_NORMAL_COUNTER);
    cnt_duration->box(FL_PLASTIC_UP_BOX);
    cnt_duration->color(kPanelColour);
    cnt_duration->labelsize(10);
    cnt_duration->align(FL_ALIGN_TOP);
    cnt_duration->bounds(1, kTakeMaxDuration);
    // The inner arrows step by 1 and the outer ones by 10, within the bounds above.
    cnt_duration->step(1, 10);
    cnt_duration->value(1);
    cnt_duration->callback(reinterpret_cast<Fl_Callback*>(cb_station), this);

    btn_onion = make_button(206, 58, nullptr, FL_TOGGLE_BUTTON);
    btn_onion->callback(reinterpret_cast<Fl_Callback*>(cb_btn_onion));

    sl_onion = new Fl_Slider(268, kRowY + 8, 70, 20);
    sl_onion->type(FL_HOR_NICE_SLIDER);
    sl_onion->color(kPanelColour);
    sl_onion->labelsize(10);
    sl_onion->align(FL_ALIGN_TOP);
    sl_onion->bounds(0.0, 1.0);
    // Starts from the viewer's own strength, so imgv has to be made before the slider.
    sl_onion->value(imgv->onion_alpha);
    // With both flags the callback runs during a drag, and again on release if the value has
    // changed, which lets cb_sl_onion_i tell the two apart.
    sl_onion->when(FL_WHEN_CHANGED | FL_WHEN_RELEASE);
    sl_onion->callback(reinterpret_cast<Fl_Callback*>(cb_sl_onion));

    btn_flicker = make_button(342, 54, nullptr, FL_TOGGLE_BUTTON);
    btn_flicker->callback(reinterpret_cast<Fl_Callback*>(cb_btn_flicker));

    btn_live = make_button(400, 58, nullptr, FL_TOGGLE_BUTTON);
    btn_live->callback(reinterpret_cast<Fl_Callback*>(cb_btn_live));

    btn_play = make_button(462, 40, "@>", FL_TOGGLE_BUTTON);
    btn_play->callback(reinterpret_cast<Fl_Callback*>(cb_btn_play));

    btn_filter = make_button(506, 54, nullptr, FL_TOGGLE_BUTTON);
    btn_filter->callback(reinterpret_cast<Fl_Callback*>(cb_btn_filter));

    btn_camera = make_button(564, 58, nullptr);
    btn_camera->callback(reinterpret_cast<Fl_Callback*>(cb_btn_camera));

    btn_export = make_button(626, 36, "@filesave");
    btn_export->callback(reinterpret_cast<Fl_Callback*>(cb_btn_export));

    btn_exit = make_button(666, 54, nullptr);
    btn_exit->callback(reinterpret_cast<Fl_Callback*>(cb_btn_exit));
    // Called before end(), so widgets made there while the group is open become children of
    // grp_controls.
    make_station_controls(kRow2Y);
    grp_controls->end();

    box_status = new StatusBox(5, kStatusY, 720, 24);
    // Needs no cast, since cb_box_status already takes an Fl_Widget*; the button callbacks take
    // their own widget type and have to be cast.
    box_status->callback(cb_box_status, this);
    box_status->box(FL_DOWN_BOX);
    box_status->color(kPanelColour);
    box_status->labelsize(12);
    box_status->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);

    o->end();
    // Smaller, the controls' labels would be cut.
    o->size_range(o->w(), o->h());
    return o;
}

// Sets the labels and tooltips through the widget pointers, which are null until make_window has
// run. FLTK's label() and tooltip() keep the pointer they are given and copy nothing, so the texts
// tr returns must stay in memory as long as the widgets show them.
void ZivoCaptureUI::set_language_ui()
{
    using texts::tr;
    win_principal->label(tr(texts::capture_window_title));
    btn_capture->tooltip(tr(texts::capture_button_tip));
    btn_undo->tooltip(tr(texts::take_back_button_tip));
    sync_duration();
    cnt_duration->tooltip(tr(texts::duration_control_tip));
    btn_onion->label(tr(texts::onion_button));
    btn_onion->tooltip(tr(texts::onion_button_tip));
    sl_onion->label(tr(texts::onion_strength_label));
    sl_onion->tooltip(tr(texts::onion_strength_tip));
    btn_flicker->label(tr(texts::flicker_button));
    btn_flicker->tooltip(tr(texts::flicker_button_tip));
    btn_live->label(tr(texts::live_button));
    btn_live->tooltip(tr(texts::live_button_tip));
    btn_play->tooltip(tr(texts::capture_play_button_tip));
    btn_filter->label(tr(texts::camera_filter_button));
    btn_filter->tooltip(tr(texts::camera_filter_button_tip));
    btn_camera->label(tr(texts::camera_button));
    btn_camera->tooltip(tr(texts::camera_button_tip));
    btn_export->tooltip(tr(texts::capture_export_button_tip));
    btn_exit->label(tr(texts::capture_quit_button));
    btn_exit->tooltip(tr(texts::capture_quit_button_tip));
    box_status->tooltip(tr(texts::capture_status_line_tip));

    set_station_language();
    look_portuguese_dialogs();
}

// ---- Callback pairs ---------------------------------------------------------

void ZivoCaptureUI::cb_win_principal_i(Fl_Double_Window*, void*)
{
    // FLTK closes a window on an Escape nobody took; here Escape never
    // quits. A close request from the window manager does.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape)
        return;
    // Reached for any other close event; quit() is called directly here, not by command name.
    quit();
}
void ZivoCaptureUI::cb_win_principal(Fl_Double_Window* o, void* v)
{
    // Reads the window's own user_data, since owner() would ask for the window around it, and a
    // top-level window has none.
    static_cast<ZivoCaptureUI*>(o->user_data())->cb_win_principal_i(o, v);
}

void ZivoCaptureUI::cb_btn_capture_i(Fl_Button*, void*)
{
    run_command("capture");
}
// FLTK can call only a plain function, so each control has a pair: the static half finds the
// object and passes on to the _i method, which does the work.
void ZivoCaptureUI::cb_btn_capture(Fl_Button* o, void* v)
{
    owner(o)->cb_btn_capture_i(o, v);
}

void ZivoCaptureUI::cb_btn_undo_i(Fl_Button*, void*)
{
    run_command("take_back");
}
void ZivoCaptureUI::cb_btn_undo(Fl_Button* o, void* v)
{
    owner(o)->cb_btn_undo_i(o, v);
}

void ZivoCaptureUI::cb_btn_onion_i(Fl_Button* o, void*)
{
    // FLTK flips a toggle before its callback runs, so value() is already the new state. The
    // command takes it as text: pressed in gives "true".
    run_command("onion", {{"on", o->value() != 0 ? "true" : "false"}});
}
void ZivoCaptureUI::cb_btn_onion(Fl_Button* o, void* v)
{
    owner(o)->cb_btn_onion_i(o, v);
}

void ZivoCaptureUI::cb_sl_onion_i(Fl_Slider* o, void*)
{
    // The strength goes straight to the viewer at every step of a drag, with no command run, while
    // the settings are written only on other events. A press that moves the slider at once is not
    // a drag either, so it saves too.
    imgv->onion_alpha = o->value();
    if (Fl::event() != FL_DRAG)  // once the slider is let go
        save_station_settings();
}
void ZivoCaptureUI::cb_sl_onion(Fl_Slider* o, void* v)
{
    owner(o)->cb_sl_onion_i(o, v);
}

void ZivoCaptureUI::cb_btn_flicker_i(Fl_Button* o, void*)
{
    run_command("flicker", {{"on", o->value() != 0 ? "true" : "false"}});
}
void ZivoCaptureUI::cb_btn_flicker(Fl_Button* o, void* v)
{
    owner(o)->cb_btn_flicker_i(o, v);
}

void ZivoCaptureUI::cb_btn_live_i(Fl_Button* o, void*)
{
    run_command("live", {{"on", o->value() != 0 ? "true" : "false"}});
}
void ZivoCaptureUI::cb_btn_live(Fl_Button* o, void* v)
{
    owner(o)->cb_btn_live_i(o, v);
}

void ZivoCaptureUI::cb_btn_play_i(Fl_Button*, void*)
{
    // Although the button is a toggle, its value is not passed on; the same command is asked for
    // whether the click pressed it in or let it out.
    run_command("play_or_stop");
}
void ZivoCaptureUI::cb_btn_play(Fl_Button* o, void* v)
{
    owner(o)->cb_btn_play_i(o, v);
}

void ZivoCaptureUI::cb_btn_filter_i(Fl_Button*, void*)
{
    // Another toggle whose value is not sent, unlike onion, flicker and live.
    run_command("filter");
}
void ZivoCaptureUI::cb_btn_filter(Fl_Button* o, void* v)
{
    owner(o)->cb_btn_filter_i(o, v);
}

void ZivoCaptureUI::cb_btn_camera_i(Fl_Button*, void*)
{
    run_command("camera_settings");
}
void ZivoCaptureUI::cb_btn_camera(Fl_Button* o, void* v)
{
    owner(o)->cb_btn_camera_i(o, v);
}

void ZivoCaptureUI::cb_btn_export_i(Fl_Button*, void*)
{
    run_command("export");
}
void ZivoCaptureUI::cb_btn_export(Fl_Button* o, void* v)
{
    owner(o)->cb_btn_export_i(o, v);
}

void ZivoCaptureUI::cb_btn_exit_i(Fl_Button*, void*)
{
    // Goes through the command table by name, where the window's close callback calls quit()
    // itself.
    run_command("quit");
}
void ZivoCaptureUI::cb_btn_exit(Fl_Button* o, void* v)
{
    owner(o)->cb_btn_exit_i(o, v);
}
