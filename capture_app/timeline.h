// The strip of thumbnails under the view: one cell per capture of the take,
// with its number and duration, and the live slot (a camera) as a cell of
// its own at the capture point, where the next captures go. One cell is
// selected; a click selects another and calls the widget's callback. Only
// the cells in view are drawn, so a take of thousands of captures costs no
// more to draw than a short one.
#ifndef ZIVO_CAPTURE_APP_TIMELINE_H
#define ZIVO_CAPTURE_APP_TIMELINE_H

#include "take/take.h"
#include "capture_app/thumbnails.h"

#include <FL/Fl_Widget.H>

#include <vector>

class Timeline : public Fl_Widget {
public:
    static constexpr int kCellW = 70;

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

    int selected() const { return selected_; }
    // Selects a cell (clamped to the strip) and scrolls it into view.
    void select(int cell);

    // Redraws the cells in view when thumbnails came since the last draw.
    void poll();

    // Cells in view, for tests and measurements.
    int first_visible() const;
    int visible_count() const;
    // Pixels scrolled from the strip's start.
    int scroll() const { return scroll_; }

private:
    void scroll_to(int pixels);
    void draw_capture_cell(int cx, int cy, int cell, int capture);
    void draw_live_cell(int cx, int cy);

    const std::vector<TakeShot>* shots_ = nullptr;
    int point_ = 0;
    int selected_ = 0;
    int scroll_ = 0;
    unsigned drawn_ready_ = 0;
};

#endif
