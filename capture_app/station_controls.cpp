// The animator's station in the capture window: the second row of controls
// (playback, onion layers, view aids, undo), their Portuguese texts, and
// the callbacks of the strip and of that row.
#include "capture_app/zivo_capture_ui.h"

#include "capture_app/capture_buttons.h"
#include "capture_app/view_guides.h"
#include "texts/capture_texts.h"
#include "window_look/window_look.h"

#include <string>

namespace {

const int kRowH = 36;

// A counter that moves in whole steps between low and high, with its label above it. FLTK adds a
// new widget to the group that is open at the time, and that group deletes it later, so call this
// while the window is being built.
Fl_Counter* make_counter(int x, int y, int w, double low, double high, double value)
{
    auto* c = new Fl_Counter(x, y, w, kRowH);
    c->type(FL_SIMPLE_COUNTER);
    c->box(FL_PLASTIC_UP_BOX);
    c->color(kPanelColour);
    c->labelsize(10);
    c->align(FL_ALIGN_TOP);
    c->bounds(low, high);
    c->step(1);
    c->value(value);
    return c;
}

// The rate menu is filled in this order and cb_station_i() uses the chosen position as an index
// here, so menu and array must keep the same order. The settings reader accepts the same five
// rates; a rate added only here would be refused at the next start.
const int kTakeRates[] = {12, 15, 24, 25, 30};

// The guides menu's items, in ViewGuide bit order.
const texts::Text kGuideNames[kGuideCount] = {
    texts::guide_thirds,    texts::guide_centre_cross, texts::guide_safe_areas,
    texts::guide_mask_16_9, texts::guide_mask_1_85,    texts::guide_mask_2_39,
};

}  // namespace

// Finds the item's place in the menu and sends it counted from 1, so the first guide is number 1.
// An item that is not in the menu gives a negative index and sends nothing.
void ZivoCaptureUI::cb_guide_item_i(Fl_Widget*, void* item)
{
    const auto* menu = static_cast<const Fl_Menu_Item*>(item);
    const int index = btn_guides->find_index(menu);
    if (index >= 0)
        run_command("guide", {{"number", std::to_string(index + 1)}});
}
// The callback's data is the window, so the picked item has to be asked from the menu itself. The
// cast only lets the const item travel as a void pointer; it is made const again before use.
void ZivoCaptureUI::cb_guide_item(Fl_Widget* o, void* v)
{
    auto* ui = static_cast<ZivoCaptureUI*>(v);
    ui->cb_guide_item_i(o, const_cast<Fl_Menu_Item*>(ui->btn_guides->mvalue()));
}

// Lays the row out from left to right. Most controls get no text here: set_station_language()
// fills it in and so has to run afterwards. All but the guides menu report to cb_station(), which
// tells them apart by pointer.
void ZivoCaptureUI::make_station_controls(int row_y)
{
    const auto station = reinterpret_cast<Fl_Callback*>(cb_station);
    btn_loop = make_capture_button(10, row_y, 64, kRowH, nullptr, FL_TOGGLE_BUTTON);
    btn_loop->callback(station, this);
    btn_short_play = make_capture_button(80, row_y, 54, kRowH, nullptr);
    btn_short_play->callback(station, this);
    // The limits of both counters, 2 to 12 and 1 to 5, are also those the settings reader accepts.
    // Widen one side alone and a saved choice may be refused, or a stored one may not fit the
    // counter.
    cnt_short_play = make_counter(138, row_y, 56, 2, 12, 6);
    cnt_short_play->callback(station, this);
    cnt_onion_layers = make_counter(200, row_y, 56, 1, 5, 1);
    cnt_onion_layers->callback(station, this);
    btn_guides = new Fl_Menu_Button(262, row_y, 64, kRowH);
    btn_guides->box(FL_PLASTIC_UP_BOX);
    btn_guides->color(kPanelColour);
    btn_guides->labelsize(12);
    btn_guides->textsize(12);
    // The shortcuts follow the order of the items: Alt+1 for the first, Alt+2 for the second, and
    // so on.
    for (int i = 0; i < kGuideCount; ++i)
        btn_guides->add(texts::tr(kGuideNames[i]), FL_ALT + '1' + i, cb_guide_item, this,
                        FL_MENU_TOGGLE);
    btn_mirror_x = make_capture_button(332, row_y, 40, kRowH, "@<->", FL_TOGGLE_BUTTON);
    btn_mirror_x->callback(station, this);
    // The digit turns FLTK's arrow symbol towards that key's direction on a numeric keypad, so the
    // same double arrow stands upright.
    btn_mirror_y = make_capture_button(376, row_y, 40, kRowH, "@2<->", FL_TOGGLE_BUTTON);
    btn_mirror_y->callback(station, this);
    btn_focus = make_capture_button(422, row_y, 56, kRowH, nullptr);
    btn_focus->callback(station, this);
    // 24 high and 6 down, which centres the menu in the 36 of the row.
    ch_rate = new Fl_Choice(486, row_y + 6, 64, 24);
    ch_rate->down_box(FL_BORDER_BOX);
    ch_rate->color(kPanelColour);
    ch_rate->labelsize(10);
    ch_rate->textsize(12);
    ch_rate->align(FL_ALIGN_TOP);
    for (int rate : kTakeRates)
        ch_rate->add(std::to_string(rate).c_str());
    // Position 4 is 30, the last rate; apply_take_rate() later moves the menu to the take's own
    // rate.
    ch_rate->value(4);
    ch_rate->callback(station, this);
}

// Needs the strip and the whole row to exist already. FLTK keeps the pointers given to label() and
// tooltip() without copying the text, so what tr() returns must outlive its use by the widgets.
// The mirror buttons get a tip only, since their labels are arrow symbols.
void ZivoCaptureUI::set_station_language()
{
    using texts::tr;
    timeline->tooltip(tr(texts::capture_strip_tip));
    btn_loop->label(tr(texts::loop_button));
    btn_loop->tooltip(tr(texts::loop_button_tip));
    btn_short_play->label(tr(texts::short_play_button));
    btn_short_play->tooltip(tr(texts::short_play_button_tip));
    cnt_short_play->label(tr(texts::short_play_count_label));
    cnt_short_play->tooltip(tr(texts::short_play_count_tip));
    cnt_onion_layers->label(tr(texts::onion_layers_label));
    cnt_onion_layers->tooltip(tr(texts::onion_layers_tip));
    btn_guides->label(tr(texts::guides_button));
    btn_guides->tooltip(tr(texts::guides_button_tip));
    btn_mirror_x->tooltip(tr(texts::mirror_x_button_tip));
    btn_mirror_y->tooltip(tr(texts::mirror_y_button_tip));
    ch_rate->label(tr(texts::take_rate_label));
    ch_rate->tooltip(tr(texts::take_rate_tip));
    btn_focus->label(tr(texts::focus_button));
    btn_focus->tooltip(tr(texts::focus_button_tip));
}

void ZivoCaptureUI::cb_timeline_i(Timeline* o, void*)
{
    // The strip counts captures from 0 and the command from 1, so capture 4 is sent as 5.
    run_command("select", {{"index", std::to_string(o->capture_of(o->selected()) + 1)}});
}
void ZivoCaptureUI::cb_timeline(Timeline* o, void* v)
{
    static_cast<ZivoCaptureUI*>(v)->cb_timeline_i(o, v);
}

// One pair for the whole row: the widget says which control it was.
void ZivoCaptureUI::cb_station_i(Fl_Widget* o, void*)
{
    auto flag = [](const Fl_Button* b) -> std::string { return b->value() != 0 ? "true" : "false"; };
    // Both mirror directions go out together whichever button was pressed, and a change of onion
    // layers carries the present on or off state along, so that the half not touched keeps its
    // value. A rate menu with nothing chosen has value -1, which must not reach the array.
    if (o == btn_loop)
        run_command("loop", {{"on", flag(btn_loop)}});
    else if (o == btn_short_play)
        run_command("short_play");
    else if (o == cnt_onion_layers)
        run_command("onion", {{"layers", std::to_string(int(cnt_onion_layers->value()))},
                              {"on", imgv->onion_skin != 0 ? "true" : "false"}});
    else if (o == btn_mirror_x || o == btn_mirror_y)
        run_command("mirror", {{"x", flag(btn_mirror_x)}, {"y", flag(btn_mirror_y)}});
    else if (o == btn_focus)
        run_command("focus");
    else if (o == cnt_duration)
        duration_edited();
    else if (o == ch_rate && ch_rate->value() >= 0)
        run_command("rate", {{"value", std::to_string(kTakeRates[ch_rate->value()])}});
    // Runs for every control. The short play counter has no branch above because its value is read
    // from the widget when needed; this save is all that its change requires.
    save_station_settings();
}
void ZivoCaptureUI::cb_station(Fl_Widget* o, void* v)
{
    static_cast<ZivoCaptureUI*>(v)->cb_station_i(o, v);
}
