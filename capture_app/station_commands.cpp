// What the strip and the station's playback do: choosing a cell, the
// capture point, playing from the selection, short play and loop.
#include "capture_app/zivo_capture_ui.h"

#include "capture_app/view_guides.h"

#include <FL/Fl.H>

#include "media/video_encoder.h"
#include "texts/station_texts.h"

#include <algorithm>
#include <cstdlib>

// Captures before the live slot: the capture point, or all of them.
static int capture_point_of(const CaptureViewer* view, int captures)
{
    const int point = view->capture_point;
    return point <= 0 || point >= captures ? captures : point;
}

void ZivoCaptureUI::timeline_changed()
{
    ++imgv->still_version;  // a pinned capture's picture may have gone
    const int captures = int(take.shots.size());
    const int point = capture_point_of(imgv, captures);
    if (point == captures)
        imgv->capture_point = 0;  // follows the end as captures come
    timeline->set_take(&take.shots, point);
    sound_changed();
    marks_changed();
}

void ZivoCaptureUI::position_list()
{
    const int capture = timeline->capture_of(timeline->selected());
    if (capture >= 0 && imglist_getTotalFrames(imgv->anim_list) > capture)
        imglist_go_to_frame(imgv->anim_list, capture + 1);
    else
        imgv->go_to_capture_point();
}

void ZivoCaptureUI::select_cell(int cell)
{
    if (imgv->playing)
        imgv->stop();  // the play command shows the choice when it ends
    timeline->select(cell);
    if (timeline->capture_of(timeline->selected()) < 0) {
        want_live_ = true;
    } else {
        want_live_ = false;
        btn_flicker->value(0);
    }
    back_to_live();
    sync_duration();
}

void ZivoCaptureUI::step_selection(int delta)
{
    select_cell(timeline->selected() + delta);
    scrub_selected();
}

void ZivoCaptureUI::select_first()
{
    select_cell(0);
}

// The end of the take, live: the capture point goes back after the last
// capture.
void ZivoCaptureUI::select_last()
{
    imgv->capture_point = 0;
    timeline_changed();
    select_cell(timeline->live_cell());
}

void ZivoCaptureUI::set_rate(int rate)
{
    if (!take_rate_allowed(rate) || rate == take.rate) {
        apply_take_rate();
        return;
    }
    if (change_take(take_edit_rate(take, rate), imgv->capture_point, timeline->selected())) {
        new_take_rate_ = rate;  // the next new take starts with it
        save_station_settings();
    }
    apply_take_rate();
}

void ZivoCaptureUI::set_rotation(int degrees)
{
    if (!take_rotation_allowed(degrees) || degrees == take.rotation)
        return;
    if (change_take(take_edit_rotation(take, degrees), imgv->capture_point, timeline->selected()))
        show_status(degrees == 0 ? texts::tr(texts::take_not_rotated)
                                 : texts::format(texts::take_rotated, degrees).c_str());
}

// The view, the exports, the menu and the totals at the take's rate.
void ZivoCaptureUI::apply_take_rate()
{
    imgv->frame_rate = take.rate;
    set_video_export_rate(take.rate);
    for (int i = 0; i < ch_rate->size() - 1; ++i)
        if (std::atoi(ch_rate->menu()[i].label()) == take.rate)
            ch_rate->value(i);
    update_totals();
}

void ZivoCaptureUI::set_loop(bool on)
{
    imgv->loop = on ? 1 : 0;
    btn_loop->value(on ? 1 : 0);
}

// Plays captures first..last (0-based) in memory view, then shows what is
// selected again.
void ZivoCaptureUI::play_from(int first, int last)
{
    playing_ = true;
    btn_play->value(1);
    station_event(JsonValue::object()
                      .set("event", "playing")
                      .set("from", first + 1)
                      .set("to", last + 1));
    imgv->setModeViewer(0, 0, nullptr);
    imgv->playInRange(first + 1, last + 1);  // returns at the end or when stopped
    playing_ = false;
    station_event(JsonValue::object().set("event", "stopped"));
    timeline->set_playhead(-1);
    btn_play->value(0);
    back_to_live();
}

// The last N captures before the live slot, once, then the camera again.
void ZivoCaptureUI::short_play()
{
    if (imgv->playing) {
        imgv->stop();
        return;
    }
    const int captures = int(take.shots.size());
    if (captures == 0) {
        show_status(texts::tr(texts::no_capture_to_play_now));
        return;
    }
    const int point = capture_point_of(imgv, captures);
    const int count = static_cast<int>(cnt_short_play->value());
    const int first = std::max(0, point - count);
    timeline->select(timeline->live_cell());
    want_live_ = true;
    const int loop = imgv->loop;
    imgv->loop = 0;
    play_from(first, std::max(first, point - 1));
    imgv->loop = loop;
}
