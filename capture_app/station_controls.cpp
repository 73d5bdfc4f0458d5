// The animator's station in the capture window: the second row of controls
// (playback, onion layers, view aids, undo), their Portuguese texts, and
// the callbacks of the strip and of that row.
#include "capture_app/zivo_capture_ui.h"

#include "capture_app/capture_buttons.h"
#include "window_look/window_look.h"

namespace {

const int kRowH = 36;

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

}  // namespace

void ZivoCaptureUI::make_station_controls(int row_y)
{
    const auto station = reinterpret_cast<Fl_Callback*>(cb_station);
    btn_loop = make_capture_button(10, row_y, 64, kRowH, nullptr, FL_TOGGLE_BUTTON);
    btn_loop->callback(station, this);
    btn_short_play = make_capture_button(80, row_y, 54, kRowH, nullptr);
    btn_short_play->callback(station, this);
    cnt_short_play = make_counter(138, row_y, 56, 2, 12, 6);
}

void ZivoCaptureUI::set_station_language()
{
    timeline->tooltip("As capturas da tomada; a câmera marca onde vão as próximas. "
                      "Clique ou ←, →, Home, End para escolher");
    btn_loop->label("Repetir");
    btn_loop->tooltip("Tocar em laço, sem parar no fim (Ctrl+R)");
    btn_short_play->label("Rever");
    btn_short_play->tooltip("Tocar só as últimas capturas e voltar à câmera (R)");
    cnt_short_play->label("Últimas");
    cnt_short_play->tooltip("Quantas capturas Rever toca (2 a 12)");
}

void ZivoCaptureUI::cb_timeline_i(Timeline* o, void*)
{
    select_cell(o->selected());
}
void ZivoCaptureUI::cb_timeline(Timeline* o, void* v)
{
    static_cast<ZivoCaptureUI*>(v)->cb_timeline_i(o, v);
}

// One pair for the whole row: the widget says which control it was.
void ZivoCaptureUI::cb_station_i(Fl_Widget* o, void*)
{
    if (o == btn_loop)
        set_loop(btn_loop->value() != 0);
    else if (o == btn_short_play)
        short_play();
}
void ZivoCaptureUI::cb_station(Fl_Widget* o, void* v)
{
    static_cast<ZivoCaptureUI*>(v)->cb_station_i(o, v);
}
