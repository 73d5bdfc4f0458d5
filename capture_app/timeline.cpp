#include "capture_app/timeline.h"

#include "window_look/window_look.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdio>

namespace {

const int kPad = 3;  // around the thumbnail inside a cell
const Fl_Color kSelectedColour = FL_DARK_RED;

}  // namespace

Timeline::Timeline(int x, int y, int w, int h) : Fl_Widget(x, y, w, h)
{
    box(FL_DOWN_BOX);
    color(fl_darker(kPanelColour));
}

void Timeline::set_take(const std::vector<TakeShot>* shots, int point)
{
    shots_ = shots;
    const int n = shots_ != nullptr ? int(shots_->size()) : 0;
    point_ = std::max(0, std::min(point, n));
    selected_ = std::max(0, std::min(selected_, n));
    scroll_to(scroll_);
    redraw();
}

int Timeline::cells() const
{
    return (shots_ != nullptr ? int(shots_->size()) : 0) + 1;
}

int Timeline::capture_of(int cell) const
{
    if (cell == point_)
        return -1;
    return cell < point_ ? cell : cell - 1;
}

int Timeline::cell_of_capture(int capture) const
{
    return capture < point_ ? capture : capture + 1;
}

void Timeline::select(int cell)
{
    selected_ = std::max(0, std::min(cell, cells() - 1));
    // Scrolled just enough to show the whole cell.
    const int left = selected_ * kCellW;
    const int inner = w() - 4;
    if (left < scroll_)
        scroll_to(left);
    else if (left + kCellW > scroll_ + inner)
        scroll_to(left + kCellW - inner);
    redraw();
}

void Timeline::scroll_to(int pixels)
{
    const int most = std::max(0, cells() * kCellW - (w() - 4));
    scroll_ = std::max(0, std::min(pixels, most));
}

int Timeline::first_visible() const
{
    return scroll_ / kCellW;
}

int Timeline::visible_count() const
{
    const int last = std::min(cells() - 1, (scroll_ + w() - 5) / kCellW);
    return last - first_visible() + 1;
}

void Timeline::poll()
{
    if (thumbnails != nullptr && thumbnails->ready_count() != drawn_ready_)
        redraw();
}

void Timeline::draw()
{
    draw_box();
    if (thumbnails != nullptr)
        drawn_ready_ = thumbnails->ready_count();
    const int x0 = x() + 2, y0 = y() + 2;
    fl_push_clip(x0, y0, w() - 4, h() - 4);
    const int first = first_visible();
    const int count = visible_count();
    for (int cell = first; cell < first + count; ++cell) {
        const int cx = x0 + cell * kCellW - scroll_;
        if (cell == selected_) {
            fl_color(kSelectedColour);
            fl_rectf(cx, y0, kCellW, h() - 4);
        }
        const int capture = capture_of(cell);
        if (capture < 0)
            draw_live_cell(cx, y0);
        else
            draw_capture_cell(cx, y0, cell, capture);
    }
    fl_pop_clip();
}

void Timeline::draw_capture_cell(int cx, int cy, int cell, int capture)
{
    const TakeShot& shot = (*shots_)[size_t(capture)];
    const int bx = cx + kPad, by = cy + kPad;
    fl_color(FL_BLACK);
    fl_rectf(bx, by, kThumbMaxW, kThumbMaxH);
    std::shared_ptr<const Thumbnail> thumb =
        thumbnails != nullptr ? thumbnails->get(shot.file) : nullptr;
    if (thumb)
        fl_draw_image(thumb->rgb.data(), bx + (kThumbMaxW - thumb->width) / 2,
                      by + (kThumbMaxH - thumb->height) / 2, thumb->width, thumb->height, 3);
    // Number at the left, duration in frames at the right.
    char number[16], frames[16];
    std::snprintf(number, sizeof number, "%d", capture + 1);
    std::snprintf(frames, sizeof frames, "%d", shot.duration);
    fl_font(FL_HELVETICA, 10);
    fl_color(cell == selected_ ? FL_WHITE : FL_BLACK);
    const int ty = by + kThumbMaxH + 2;
    fl_draw(number, bx, ty, kThumbMaxW, 12, FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    fl_draw(frames, bx, ty, kThumbMaxW, 12, FL_ALIGN_RIGHT | FL_ALIGN_INSIDE);
}

// A camera: body, lens and viewfinder, in the live caption's red.
void Timeline::draw_live_cell(int cx, int cy)
{
    const int bx = cx + kPad, by = cy + kPad;
    fl_color(FL_BLACK);
    fl_rectf(bx, by, kThumbMaxW, kThumbMaxH);
    fl_color(FL_RED);
    fl_rectf(bx + 12, by + 14, 40, 26);
    fl_rectf(bx + 18, by + 9, 12, 6);
    fl_color(FL_BLACK);
    fl_pie(bx + 23, by + 18, 18, 18, 0, 360);
    fl_color(FL_RED);
    fl_pie(bx + 27, by + 22, 10, 10, 0, 360);
    fl_font(FL_HELVETICA, 10);
    fl_color(selected_ == point_ ? FL_WHITE : FL_BLACK);
    fl_draw("ao vivo", bx, by + kThumbMaxH + 2, kThumbMaxW, 12, FL_ALIGN_CENTER | FL_ALIGN_INSIDE);
}

int Timeline::handle(int event)
{
    switch (event) {
    case FL_PUSH: {
        if (Fl::event_button() != FL_LEFT_MOUSE)
            return 0;
        const int cell = (Fl::event_x() - x() - 2 + scroll_) / kCellW;
        if (cell < 0 || cell >= cells())
            return 1;
        select(cell);
        do_callback();
        return 1;
    }
    case FL_MOUSEWHEEL: {
        const int steps = Fl::event_dy() != 0 ? Fl::event_dy() : Fl::event_dx();
        scroll_to(scroll_ + steps * kCellW);
        redraw();
        return 1;
    }
    default:
        return Fl_Widget::handle(event);
    }
}
