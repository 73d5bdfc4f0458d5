// The strip of thumbnails under the view: one cell per capture of the take,
// with its number and duration, and the live slot (a camera) as a cell of
// its own at the capture point, where the next captures go. One cell is
// selected; a click selects another and calls the widget's callback. The
// strip scrolls (wheel, a drag along it, the scroll bar at its foot) and
// follows the selection and the capture being played. A capture that
// shows the same picture as an earlier one (a hold) is marked, and joined
// to it when they stand side by side. Only the cells in view are drawn, so
// a take of thousands of captures costs no more to draw than a short one.
#ifndef ZIVO_CAPTURE_APP_TIMELINE_H
#define ZIVO_CAPTURE_APP_TIMELINE_H

#include "take/take.h"
#include "capture_app/thumbnails.h"
#include "media/sound_waveform.h"

#include <FL/Fl_Widget.H>

#include <vector>

class Timeline : public Fl_Widget {
public:
    static constexpr int kCellW = 70;
    static constexpr int kScrollBarH = 8;  // at the strip's foot, inside its frame

    Timeline(int x, int y, int w, int h);

    void draw() override;
    int handle(int event) override;

    Thumbnails* thumbnails = nullptr;

    // The take's captures, with the live slot after the first `point` of
    // them; the list is read on every draw and must outlive the widget's
    // use of it. Keeps the selected cell where it can.
    void set_take(const std::vector<TakeShot>* shots, int point);
    int cells() const;
    int live_cell() const { return point_; }
    // The capture (0-based) a cell shows, -1 for the live cell.
    int capture_of(int cell) const;
    int cell_of_capture(int capture) const;
    // The earlier capture (0-based) whose picture a capture shows again,
    // or -1 when it is a picture of its own.
    int held_from(int capture) const;

    int selected() const { return selected_; }
    // Selects a cell (clamped to the strip) and scrolls it into view.
    void select(int cell);

    // The capture being played (0-based), -1 when nothing plays: marked,
    // and kept in view.
    void set_playhead(int capture);
    int playhead() const { return playhead_; }

    // The take's sound, drawn as a waveform at the foot of each capture's
    // thumbnail: one column per real frame of the capture (a capture lasting
    // 2 frames shows 2 frames of sound), from the frame the sound starts
    // at. Its loudness is computed once, off the window's thread.
    void set_sound(const std::string& dir, const TakeSound& sound, int rate);
    const SoundWaveform& waveform() const { return waveform_; }
    // The sound's marks (take/take_marks.h), drawn over the waveform of the
    // cells whose frames they fall on, and on the live cell the mark of the
    // frame the next capture will fill; read on every draw, null for none.
    void set_marks(const TakeMarks* marks);
    // The marks a cell shows, "" when none.
    std::string cell_marks(int cell) const;
    // The loudest of a capture's frames of sound (0 to 1), -1 when none is
    // known: what the waveform shows under it.
    float capture_loudness(int capture) const;

    // Redraws the cells in view when thumbnails (or the sound's
    // loudness) came since the last draw.
    void poll();

    // Cells in view, for tests and measurements.
    int first_visible() const;
    int visible_count() const;
    // Pixels scrolled from the strip's start, and the most there can be.
    int scroll() const { return scroll_; }
    int scroll_most() const;
    void scroll_to(int pixels);
    // Scrolled just enough to show the whole cell.
    void show_cell(int cell);

private:
    int inner_w() const { return w() - 4; }
    int cells_h() const { return h() - 4 - kScrollBarH; }
    void draw_capture_cell(int cx, int cy, int cell, int capture);
    void draw_live_cell(int cx, int cy);
    void draw_scroll_bar();
    // The scroll bar's thumb: left edge and width in pixels from x() + 2.
    void bar_thumb(int& left, int& width) const;
    int cell_at(int event_x) const;

    void draw_waveform(int bx, int by, int capture);
    void draw_marks(int bx, int by, int cell);
    const TakeMarks* marks_ = nullptr;

    const std::vector<TakeShot>* shots_ = nullptr;
    std::vector<long> first_frame_;  // per capture: its first real frame of the film
    SoundWaveform waveform_;
    TakeSound sound_;
    unsigned drawn_sound_ = 0;
    std::vector<int> held_from_;  // per capture, see held_from()
    int point_ = 0;
    int selected_ = 0;
    int scroll_ = 0;
    int playhead_ = -1;
    unsigned drawn_ready_ = 0;
    // A press: on the bar's thumb (dragged by `bar_grab_` pixels from its
    // left), or on the cells (a drag scrolls, a click selects).
    enum class Press { Idle, Cells, Bar } press_ = Press::Idle;
    int press_x_ = 0;
    int press_scroll_ = 0;
    int bar_grab_ = 0;
    bool dragged_ = false;
};

#endif
