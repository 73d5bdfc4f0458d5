/*
 * Lays a take out as a row of equally wide cells and turns mouse events into scrolling and
 * selection. From the live cell on, cell and capture numbers differ by one; capture_of() and
 * cell_of_capture() convert between them. set_take() works out each capture's first frame and the
 * earlier capture it repeats, which drawing, marks and loudness then read, so it has to be called
 * again when the list changes. draw() visits just the cells that scroll_ brings into view and
 * notes the thumbnail count and waveform version it drew with, which poll() compares to decide on
 * a redraw.
 */
#include "capture_app/timeline.h"

#include "window_look/window_look.h"
#include "texts/station_texts.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace {

// Inside a cell: the hold mark on top, the thumbnail, the number and the
// duration under it.
const int kPad = 3;
const int kMarkH = 3;
const int kTextH = 11;
const Fl_Color kSelectedColour = FL_DARK_RED;
const Fl_Color kSeparatorColour = FL_DARK3;
// A hold: the same picture again. Joined to the capture before it by a band
// over both, in this colour.
const Fl_Color kHoldColour = fl_rgb_color(0, 150, 255);
// The capture being played: bars on both sides of its thumbnail.
const Fl_Color kPlayheadColour = fl_rgb_color(255, 140, 0);
// The sound's waveform, over the foot of each thumbnail.
const int kWaveH = 14;
const Fl_Color kWaveBack = fl_rgb_color(20, 30, 20);
const Fl_Color kWaveColour = fl_rgb_color(80, 230, 120);
// A mark of the sound: dark text on a yellow tag over the waveform.
const int kMarkTagH = 12;
const Fl_Color kMarkTagColour = fl_rgb_color(250, 215, 40);
// A drag shorter than this is a click.
const int kClickSlop = 4;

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
    // n itself is allowed, because the live cell makes the strip one cell longer than the list.
    selected_ = std::max(0, std::min(selected_, n));
    // Both vectors get one entry per capture. Durations of 2, 1 and 3 frames give first frames 0,
    // 2 and 3.
    held_from_.assign(size_t(n), -1);
    first_frame_.assign(size_t(n), 0);
    for (int i = 1; i < n; ++i)
        first_frame_[size_t(i)] = first_frame_[size_t(i - 1)] + (*shots_)[size_t(i - 1)].duration;
    std::unordered_map<std::string, int> first;
    first.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        // emplace() leaves an existing entry as it is, so every repeat refers to the first
        // showing: files a, b, a, a give -1, -1, 0, 0.
        const auto found = first.emplace((*shots_)[size_t(i)].file, i);
        if (!found.second)
            held_from_[size_t(i)] = found.first->second;
    }
    if (playhead_ >= n)
        playhead_ = -1;
    // A shorter list may leave the old scroll past the end; scroll_to() clamps it to the new
    // length.
    scroll_to(scroll_);
    redraw();
}

int Timeline::cells() const
{
    return (shots_ != nullptr ? int(shots_->size()) : 0) + 1;
}

int Timeline::capture_of(int cell) const
{
    // With point_ at 2, cells 0 and 1 are captures 0 and 1, cell 2 is live and cell 3 is capture
    // 2. The end of the strip is not checked here, so callers have to do it.
    if (cell == point_)
        return -1;
    return cell < point_ ? cell : cell - 1;
}

int Timeline::cell_of_capture(int capture) const
{
    return capture < point_ ? capture : capture + 1;
}

int Timeline::held_from(int capture) const
{
    return capture >= 0 && size_t(capture) < held_from_.size() ? held_from_[size_t(capture)] : -1;
}

void Timeline::select(int cell)
{
    // The callback is not called from here; handle() does that after a click, so selecting from
    // code stays silent.
    selected_ = std::max(0, std::min(cell, cells() - 1));
    show_cell(selected_);
    redraw();
}

void Timeline::show_cell(int cell)
{
    // Moves by the least that shows the whole cell. With 350 pixels in view and no scroll, cell 5
    // spans 350 to 420, so the strip scrolls to 70.
    const int left = cell * kCellW;
    if (left < scroll_)
        scroll_to(left);
    else if (left + kCellW > scroll_ + inner_w())
        scroll_to(left + kCellW - inner_w());
}

void Timeline::set_playhead(int capture)
{
    if (capture == playhead_)
        return;
    playhead_ = capture;
    // Clearing the playhead with -1 leaves the scroll where it is.
    if (capture >= 0)
        show_cell(cell_of_capture(capture));
    redraw();
}

int Timeline::scroll_most() const
{
    return std::max(0, cells() * kCellW - inner_w());
}

void Timeline::scroll_to(int pixels)
{
    const int was = scroll_;
    scroll_ = std::max(0, std::min(pixels, scroll_most()));
    if (scroll_ != was)
        redraw();
}

int Timeline::first_visible() const
{
    return scroll_ / kCellW;
}

int Timeline::visible_count() const
{
    // The - 1 makes this the last pixel in view. At scroll 0 with 350 pixels, 349 / 70 gives cell
    // 4; without it, cell 5 would be counted though none of it shows.
    const int last = std::min(cells() - 1, (scroll_ + inner_w() - 1) / kCellW);
    return last - first_visible() + 1;
}

void Timeline::poll()
{
    if ((thumbnails != nullptr && thumbnails->ready_count() != drawn_ready_) ||
        waveform_.version() != drawn_sound_)
        redraw();
}

void Timeline::set_sound(const std::string& dir, const TakeSound& sound, int rate)
{
    waveform_.set(sound.file.empty() ? "" : dir + "/" + sound.file, rate);
    sound_ = sound;
    redraw();
}

float Timeline::capture_loudness(int capture) const
{
    if (sound_.file.empty() || capture < 0 || size_t(capture) >= first_frame_.size())
        return -1;
    float loudest = -1;
    // Film frames become sound frames by taking off the sound's start: film frame 10 with a start
    // of 4 is sound frame 6. The result is negative before the sound begins.
    const long first = first_frame_[size_t(capture)] - sound_.start;
    for (int f = 0; f < (*shots_)[size_t(capture)].duration; ++f)
        loudest = std::max(loudest, waveform_.peak(first + f));
    return loudest;
}

void Timeline::set_marks(const TakeMarks* marks)
{
    marks_ = marks;
    redraw();
}

std::string Timeline::cell_marks(int cell) const
{
    if (marks_ == nullptr || marks_->empty() || shots_ == nullptr || cell < 0 || cell >= cells())
        return "";
    const int capture = capture_of(cell);
    // A capture put at the live cell would begin where the one now at point_ begins. At the end of
    // the list first_frame_ has no such entry, so take_first_frame() is asked instead.
    if (capture < 0) {
        // The live cell: the frame the next capture will fill.
        const long next = point_ < int(first_frame_.size())
                              ? first_frame_[size_t(point_)]
                              : take_first_frame(*shots_, shots_->size());
        return take_marks_on(*marks_, sound_, next, 1);
    }
    return take_marks_on(*marks_, sound_, first_frame_[size_t(capture)],
                         (*shots_)[size_t(capture)].duration);
}

// On a tag just over the waveform, cut at the thumbnail's edge.
void Timeline::draw_marks(int bx, int by, int cell)
{
    const std::string text = cell_marks(cell);
    if (text.empty())
        return;
    const int top = by + kThumbMaxH - kWaveH - kMarkTagH;
    fl_font(FL_HELVETICA_BOLD, 10);
    // The 6 is 3 pixels of margin on each side of the text. A longer text is held to the
    // thumbnail's width and cut by the clip below.
    const int width = std::min(kThumbMaxW, int(fl_width(text.c_str())) + 6);
    fl_color(kMarkTagColour);
    fl_rectf(bx, top, width, kMarkTagH);
    fl_color(FL_BLACK);
    fl_push_clip(bx, top, width, kMarkTagH);
    fl_draw(text.c_str(), bx + 3, top, width - 3, kMarkTagH, FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    fl_pop_clip();
}

// At the foot of the thumbnail: a column per real frame, its height the
// frame's loudest sample; dark where the sound has not begun or has ended.
void Timeline::draw_waveform(int bx, int by, int capture)
{
    const int top = by + kThumbMaxH - kWaveH;
    fl_color(kWaveBack);
    fl_rectf(bx, top, kThumbMaxW, kWaveH);
    const int frames = (*shots_)[size_t(capture)].duration;
    const long first = first_frame_[size_t(capture)] - sound_.start;
    const int shown = std::min(frames, kThumbMaxW);  // a very long hold: one column a pixel
    for (int c = 0; c < shown; ++c) {
        // Edges are computed from the whole width, so the columns meet without gaps: 3 frames give
        // 0 to 21, 21 to 42 and 42 to 64. A duration of 0 never gets here, so shown is not 0 in
        // the division.
        const int left = bx + c * kThumbMaxW / shown;
        const int right = bx + (c + 1) * kThumbMaxW / shown;
        float peak = -1;
        // Shares the frames out among the columns, none left out or used twice. With 200 frames in
        // 64 columns, the first takes frames 0 to 2 and the second 3 to 5.
        for (long f = first + long(c) * frames / shown; f < first + long(c + 1) * frames / shown; ++f)
            peak = std::max(peak, waveform_.peak(f));
        if (peak < 0)
            continue;
        // On a square-root scale, as speech is mostly far below its peak.
        const int bar = std::max(1, int(std::lround(std::sqrt(peak) * (kWaveH - 2))));
        fl_color(sound_.on ? kWaveColour : FL_DARK3);
        // A peak of 0.25 gives a bar of 6 pixels, centred 4 below the top. Even silence gets 1
        // pixel, which tells it from a frame with no known sound. Columns wider than 3 pixels give
        // up one on each side to stand apart.
        fl_rectf(left + (right - left > 3 ? 1 : 0), top + (kWaveH - bar) / 2,
                 std::max(1, right - left - (right - left > 3 ? 2 : 0)), bar);
    }
}

void Timeline::draw()
{
    draw_box();
    // Read before the cells are drawn: a thumbnail finished during the drawing then still differs
    // from this count, and poll() redraws for it.
    if (thumbnails != nullptr)
        drawn_ready_ = thumbnails->ready_count();
    drawn_sound_ = waveform_.version();
    const int x0 = x() + 2, y0 = y() + 2;
    fl_push_clip(x0, y0, inner_w(), cells_h());
    const int first = first_visible();
    const int count = visible_count();
    for (int cell = first; cell < first + count; ++cell) {
        // Cell position on screen; cell_at() does the reverse. The first cell may start left of
        // the frame, where the clip cuts it.
        const int cx = x0 + cell * kCellW - scroll_;
        if (cell == selected_) {
            fl_color(kSelectedColour);
            fl_rectf(cx, y0, kCellW, cells_h());
        }
        const int capture = capture_of(cell);
        if (capture < 0)
            draw_live_cell(cx, y0);
        else
            draw_capture_cell(cx, y0, cell, capture);
    }
    fl_pop_clip();
    draw_scroll_bar();
}

void Timeline::draw_capture_cell(int cx, int cy, int cell, int capture)
{
    const TakeShot& shot = (*shots_)[size_t(capture)];
    const int bx = cx + kPad, by = cy + kMarkH;
    const int held = held_from(capture);
    // Side by side with the capture it holds (no live slot between): one
    // band over both, and no line between them.
    const bool joined_left = capture > 0 && capture_of(cell - 1) == capture - 1 &&
                             (*shots_)[size_t(capture - 1)].file == shot.file;
    // The size test is needed when the last cell is a capture, as capture_of() would then name one
    // past the list.
    const bool joined_right = capture_of(cell + 1) == capture + 1 &&
                              size_t(capture + 1) < shots_->size() &&
                              (*shots_)[size_t(capture + 1)].file == shot.file;
    // The first of a joined run repeats nothing itself, so held is -1 and joined_right is what
    // gives it the band. A hold standing alone gets a band over its own thumbnail only.
    if (held >= 0 || joined_right) {
        fl_color(kHoldColour);
        const int left = joined_left ? cx : bx;
        const int right = joined_right ? cx + kCellW : bx + kThumbMaxW;
        fl_rectf(left, cy, right - left, kMarkH);
    }
    if (!joined_right) {
        fl_color(kSeparatorColour);
        fl_yxline(cx + kCellW - 1, cy, cy + cells_h() - 1);
    }
    // This black stays visible while the thumbnail is missing and around one that does not fill
    // the box.
    fl_color(FL_BLACK);
    fl_rectf(bx, by, kThumbMaxW, kThumbMaxH);
    // Asking here is also what queues a missing thumbnail, so just the cells being drawn are
    // requested.
    std::shared_ptr<const Thumbnail> thumb =
        thumbnails != nullptr ? thumbnails->get(shot.file) : nullptr;
    if (thumb)
        fl_draw_image(thumb->rgb.data(), bx + (kThumbMaxW - thumb->width) / 2,
                      by + (kThumbMaxH - thumb->height) / 2, thumb->width, thumb->height, 3);
    if (!sound_.file.empty())
        draw_waveform(bx, by, capture);
    draw_marks(bx, by, cell);
    if (capture == playhead_) {
        fl_color(kPlayheadColour);
        fl_rectf(cx, cy, kPad, cells_h());
        // What is left of the cell on the right: 70 - 3 - 64 = 3 pixels, as wide as the bar on the
        // left.
        fl_rectf(bx + kThumbMaxW, cy, kCellW - kPad - kThumbMaxW, cells_h());
    }
    // The number at the left; the duration "×N" at the right in a colour of
    // its own, so that it never reads as the next cell's number. A hold
    // says which capture's picture it shows again.
    char number[32], frames[16];
    // Numbers are shown from 1: capture 2 repeating capture 0 reads "3=1".
    if (held >= 0)
        std::snprintf(number, sizeof number, "%d=%d", capture + 1, held + 1);
    else
        std::snprintf(number, sizeof number, "%d", capture + 1);
    std::snprintf(frames, sizeof frames, "\xc3\x97%d", shot.duration);
    const bool selected = cell == selected_;
    const int ty = by + kThumbMaxH;
    fl_font(FL_HELVETICA_BOLD, 10);
    // Measured while the bold font is set, since fl_width() uses the current font. The 3 keeps a
    // gap between number and duration.
    const int frames_w = int(fl_width(frames)) + 3;
    fl_color(selected ? FL_YELLOW : FL_DARK_BLUE);
    fl_draw(frames, bx, ty, kThumbMaxW, kTextH, FL_ALIGN_RIGHT | FL_ALIGN_INSIDE);
    // The number never runs into the duration: cut where it begins.
    fl_font(FL_HELVETICA, 10);
    fl_color(selected ? FL_WHITE : FL_BLACK);
    fl_push_clip(bx, ty, kThumbMaxW - frames_w, kTextH);
    fl_draw(number, bx, ty, kThumbMaxW - frames_w, kTextH, FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    fl_pop_clip();
}

// A camera: body, lens and viewfinder, in the live caption's red.
void Timeline::draw_live_cell(int cx, int cy)
{
    const int bx = cx + kPad, by = cy + kMarkH;
    fl_color(FL_BLACK);
    fl_rectf(bx, by, kThumbMaxW, kThumbMaxH);
    fl_color(FL_RED);
    fl_rectf(bx + 12, by + 14, 40, 26);
    fl_rectf(bx + 18, by + 9, 12, 6);
    fl_color(FL_BLACK);
    // Drawn over the red body, then the smaller red disc over this one; both are centred on the
    // body, so the order makes the ring.
    fl_pie(bx + 23, by + 18, 18, 18, 0, 360);
    fl_color(FL_RED);
    fl_pie(bx + 27, by + 22, 10, 10, 0, 360);
    draw_marks(bx, by, point_);
    fl_font(FL_HELVETICA, 10);
    fl_color(selected_ == point_ ? FL_WHITE : FL_BLACK);
    fl_draw(texts::tr(texts::live_cell), bx, by + kThumbMaxH, kThumbMaxW, kTextH, FL_ALIGN_CENTER | FL_ALIGN_INSIDE);
    fl_color(kSeparatorColour);
    fl_yxline(cx + kCellW - 1, cy, cy + cells_h() - 1);
}

void Timeline::bar_thumb(int& left, int& width) const
{
    const int track = inner_w();
    const int total = cells() * kCellW;
    // The thumb's share of the track is the view's share of the strip: 500 pixels of 7000 give 35.
    // It never goes below 20, so that a long take still leaves something to grab.
    width = total <= track ? track : std::max(20, int(double(track) * track / total));
    const int most = scroll_most();
    // Maps a scroll of 0 to scroll_most() onto 0 to track - width, so the thumb touches the right
    // end exactly at the last scroll position.
    left = most == 0 ? 0 : int(double(scroll_) * (track - width) / most + 0.5);
}

void Timeline::draw_scroll_bar()
{
    const int bx = x() + 2, by = y() + h() - 2 - kScrollBarH;
    fl_color(fl_darker(color()));
    fl_rectf(bx, by, inner_w(), kScrollBarH);
    int left = 0, width = 0;
    bar_thumb(left, width);
    fl_draw_box(FL_PLASTIC_UP_BOX, bx + left, by, width, kScrollBarH, kPanelColour);
}

int Timeline::cell_at(int event_x) const
{
    return (event_x - x() - 2 + scroll_) / kCellW;
}

int Timeline::handle(int event)
{
    switch (event) {
    case FL_PUSH: {
        // Returning 0 declines the press, so FLTK does not send its drag and release here.
        if (Fl::event_button() != FL_LEFT_MOUSE)
            return 0;
        press_x_ = Fl::event_x();
        press_scroll_ = scroll_;
        dragged_ = false;
        if (Fl::event_y() >= y() + h() - 2 - kScrollBarH) {
            press_ = Press::Bar;
            int left = 0, width = 0;
            bar_thumb(left, width);
            const int at = press_x_ - x() - 2;
            if (at < left || at >= left + width) {
                // Off the thumb: it jumps there, centred on the pointer.
                left = at - width / 2;
                // The room the thumb can move in. It is 0 when the whole strip fits, and the test
                // below then avoids dividing by it.
                const int track = inner_w() - width;
                if (track > 0)
                    scroll_to(int(double(left) * scroll_most() / track + 0.5));
                // Asked again because scroll_to() clamps: near an end the thumb is not centred on
                // the pointer, and bar_grab_ needs its real place.
                bar_thumb(left, width);
            }
            bar_grab_ = at - left;
        } else {
            press_ = Press::Cells;
        }
        return 1;
    }
    case FL_DRAG: {
        const int dx = Fl::event_x() - press_x_;
        if (press_ == Press::Bar) {
            int left = 0, width = 0;
            bar_thumb(left, width);
            const int track = inner_w() - width;
            // Where the thumb's left edge should go so that the pointer keeps the spot it grabbed;
            // the scroll is then the reverse of what bar_thumb() computes.
            const int want = Fl::event_x() - x() - 2 - bar_grab_;
            if (track > 0)
                scroll_to(int(double(want) * scroll_most() / track + 0.5));
        } else if (press_ == Press::Cells && (dragged_ || std::abs(dx) > kClickSlop)) {
            // Stays set until the next press, so bringing the pointer back near its start does not
            // turn the drag into a click.
            dragged_ = true;
            scroll_to(press_scroll_ - dx);  // the cells follow the pointer
        }
        return 1;
    }
    case FL_RELEASE: {
        const Press press = press_;
        // Reset before the callback runs, so that no press is still in progress while it does.
        press_ = Press::Idle;
        if (press != Press::Cells || dragged_)
            return 1;
        // The place of the press counts, not that of the release, which may be up to kClickSlop
        // pixels away sideways.
        const int cell = cell_at(press_x_);
        // A short strip leaves room after its last cell; a click there changes nothing and calls
        // nothing.
        if (cell < 0 || cell >= cells())
            return 1;
        // Selected first, so the callback already finds the new cell in selected(). Clicking the
        // selected cell again still calls it.
        select(cell);
        do_callback();
        return 1;
    }
    case FL_MOUSEWHEEL: {
        // Horizontal wheel movement is used only when there is no vertical one; each step moves
        // the strip by one cell.
        const int steps = Fl::event_dy() != 0 ? Fl::event_dy() : Fl::event_dx();
        scroll_to(scroll_ + steps * kCellW);
        return 1;
    }
    default:
        return Fl_Widget::handle(event);
    }
}
