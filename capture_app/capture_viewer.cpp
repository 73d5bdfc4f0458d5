/*
 * Draws the film or live picture through ImageViewer and lays the aids over it: difference, focus
 * check, guides, pins, reference, plan, corner text and mark. flush() lets a draw start only when
 * a needed camera picture is ready; draw() then moves the list to the capture point, has the base
 * class draw, and adds the aids from the bottom layer up. Capture numbers start at 1, and while
 * live the shown number is the one the next capture will get. Mouse events for the plan go back
 * through the same picture map that the drawing used.
 */
#include "capture_app/capture_viewer.h"

#include "capture/video_capture.h"
#include "capture_app/view_guides.h"
#include "texts/capture_texts.h"
#include "viewer/placement.h"

#include <FL/Fl.H>
#include <FL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

CaptureViewer::CaptureViewer(int x, int y, int w, int h) : ImageViewer(x, y, w, h) {}

void CaptureViewer::draw()
{
    // Noted before the base class draws, because that draw can clear both flags: live 1 before and
    // 0 after means the camera gave no picture, and camera_lost is set.
    const bool fetching = live != 0 || flicker != 0;
    if (fetching)
        go_to_capture_point();
    ImageViewer::draw();
    draw_aids();
    draw_corner();
    draw_mark();
    if (!fetching)
        return;
    // The live step turns both off when no picture came.
    if (live == 0 && flicker == 0)
        camera_lost = true;
    else
        ++live_pictures;
}

int CaptureViewer::handle(int event)
{
    // The pointer is remembered for the focus check, which zooms around it. A drag goes on to the
    // plan tool below; enter and move end here.
    if (event == FL_ENTER || event == FL_MOVE || event == FL_DRAG) {
        pointer_x_ = Fl::event_x();
        pointer_y_ = Fl::event_y();
        if (event != FL_DRAG)
            return 1;
    }
    if (plan_tool && on_plan_mouse != nullptr && live_frame != nullptr &&
        (event == FL_PUSH || event == FL_DRAG || event == FL_RELEASE) &&
        Fl::event_button() == FL_LEFT_MOUSE) {
        const PictureMap map = shown_map();
        on_plan_mouse(on_plan_mouse_data, event, map.to_picture(Fl::event_x(), Fl::event_y()));
        return 1;
    }
    // Drags the plan tool did not take stop here and never reach ImageViewer.
    if (event == FL_DRAG)
        return 1;
    return ImageViewer::handle(event);
}

// The corner's text, yellow on a dark box, word by word (the GL text of
// some servers draws a space as nothing).
void CaptureViewer::draw_corner()
{
    if (corner_text.empty())
        return;
    gl_font(FL_HELVETICA_BOLD, 18);
    std::vector<std::string> words;
    for (size_t at = 0; at < corner_text.size();) {
        // With no space left, find gives npos and min turns it into the end of the text. "REC 12"
        // gives "REC" from 0 to 3, then "12" from 4.
        const size_t space = std::min(corner_text.find(' ', at), corner_text.size());
        words.push_back(corner_text.substr(at, space - at));
        at = space + 1;
    }
    double width = 0;
    for (const std::string& w : words)
        width += gl_width(w.c_str()) + 8;
    // y counts upwards from the bottom edge, so this box sits at the top right. It is 10 wider
    // than the words with their gaps, and the text starts 6 inside it.
    const int x0 = w() - int(width) - 16, y0 = h() - 34;
    gl_color(FL_DARK_RED);
    glRecti(x0, y0, w() - 6, h() - 6);
    gl_color(FL_YELLOW);
    double x = x0 + 6;
    for (const std::string& word : words) {
        gl_draw(word.c_str(), int(x), y0 + 9);
        x += gl_width(word.c_str()) + 8;
    }
}

// The mark, black on the strip's yellow tag, large enough to read from the
// puppet; word by word like the corner's text.
void CaptureViewer::draw_mark()
{
    if (mark_of == nullptr || anim_list == nullptr)
        return;
    const std::string text = mark_of(mark_of_data, shown_capture(), live != 0);
    if (text.empty())
        return;
    gl_font(FL_HELVETICA_BOLD, 24);
    std::vector<std::string> words;
    for (size_t at = 0; at < text.size();) {
        const size_t space = std::min(text.find(' ', at), text.size());
        // Skips the empty words that doubled spaces would make, so they add no width to the tag.
        if (space > at)
            words.push_back(text.substr(at, space - at));
        at = space + 1;
    }
    double width = 0;
    for (const std::string& word : words)
        width += gl_width(word.c_str()) + 9;
    // Above the focus check's label when that is on.
    const int x0 = 6, y0 = focus_zoom > 0 && live != 0 ? 30 : 6;
    gl_color(fl_rgb_color(250, 215, 40));
    glRecti(x0, y0, x0 + int(width) + 12, y0 + 34);
    gl_color(FL_BLACK);
    double x = x0 + 8;
    for (const std::string& word : words) {
        gl_draw(word.c_str(), int(x), y0 + 10);
        x += gl_width(word.c_str()) + 9;
    }
}

// Must choose the same map as draw_aids(), or a plan point would land on another pixel than the
// one under the pointer. Mirroring applies only outside the focus check. Without a live frame the
// map is a default one.
PictureMap CaptureViewer::shown_map() const
{
    if (live_frame == nullptr)
        return PictureMap{};
    const int fw = live_frame->GetWidth(), fh = live_frame->GetHeight();
    if (focus_zoom > 0 && live != 0) {
        int crop[4];
        return focus_map(w(), h(), fw, fh, c_scale, focus_zoom, pointer_x_, pointer_y_, crop);
    }
    return picture_map(w(), h(), fw, fh, c_scale, mirror_x, mirror_y);
}

int CaptureViewer::shown_capture() const
{
    if (anim_list == nullptr)
        return 1;
    const int total = imglist_getTotalFrames(anim_list);
    // With 10 captures, a capture point of 4 gives 5; a point of 0, or of 10 and more, means the
    // end and gives 11. go_to_capture_point() follows the same rule, and the two must stay in
    // step.
    if (live != 0)
        return (capture_point <= 0 || capture_point >= total ? total : capture_point) + 1;
    return imglist_getCurrentFnum(anim_list);
}

// The capture to compare the live picture with, or 0 for no difference. A chosen capture within
// the film comes first, then the last pin, then the capture just before the next one; on an empty
// film that is 1 - 1 = 0.
int CaptureViewer::difference_capture() const
{
    if (!difference_view || live == 0 || anim_list == nullptr)
        return 0;
    if (difference_with > 0 && difference_with <= imglist_getTotalFrames(anim_list))
        return difference_with;
    if (overlay.plan != nullptr && !overlay.plan->pins.empty())
        return overlay.plan->pins.back().capture;
    return shown_capture() - 1;
}

// Walks the list from its first node, so the cost grows with the capture number. A number below 1
// or past the end gives null, which callers must expect.
const zivo::Frame* CaptureViewer::capture_frame(int capture) const
{
    if (anim_list == nullptr || capture < 1)
        return nullptr;
    const ImgNode* node = anim_list->first;
    for (int i = 1; node != nullptr && i < capture; ++i)
        node = node->next;
    return node != nullptr ? node->frame : nullptr;
}

// The live picture's difference from a capture, in place of the picture.
void CaptureViewer::draw_difference()
{
    const int compared = difference_capture();
    const zivo::Frame* old = compared > 0 ? capture_frame(compared) : nullptr;
    const int fw = live_frame->GetWidth(), fh = live_frame->GetHeight();
    // The byte loop below runs over both frames with one length, so a capture of another size is
    // left out.
    if (old == nullptr || old->GetWidth() != fw || old->GetHeight() != fh)
        return;
    if (!difference_ || difference_->GetWidth() != fw || difference_->GetHeight() != fh)
        difference_ = std::make_unique<zivo::Frame>(fw, fh);
    const unsigned char* a = live_frame->GetData();
    const unsigned char* b = old->GetData();
    unsigned char* d = difference_->GetData();
    const size_t n = size_t(fw) * size_t(fh) * 3;
    // Each colour byte becomes its distance: 200 against 180 gives 20, and equal pixels turn
    // black.
    for (size_t i = 0; i < n; ++i)
        d[i] = static_cast<unsigned char>(std::abs(int(a[i]) - int(b[i])));
    draw_over(difference_.get(), 1.0);
}

// The reference beside the picture: the view's right half shows it, fitted.
void CaptureViewer::draw_beside()
{
    // Reference frames count from 0 and captures from 1: capture 1 with offset 0 shows frame 0.
    const zivo::Frame* frame =
        reference != nullptr ? reference->frame(shown_capture() - 1 + reference_offset) : nullptr;
    if (frame == nullptr)
        return;
    // The width is w() - w() / 2 so that an odd view leaves no column bare: 801 wide gives 400 on
    // the left and 401 here.
    draw_fitted(*frame, w() / 2, w() - w() / 2);
}

void CaptureViewer::draw_fitted(const zivo::Frame& frame, int x, int width)
{
    const double scale = viewer_fit_scale(frame.GetWidth(), frame.GetHeight(), width, h());
    const ViewerPlacement p = viewer_placement(width, h(), frame.GetWidth(), frame.GetHeight(), scale);
    // glClear ignores the viewport but obeys the scissor box, so only this part of the view is
    // wiped.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, 0, width, h());
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // A raster position set outside the view is invalid and would draw nothing. Setting it at the
    // corner and moving it with an empty bitmap keeps it valid even when the target lies outside.
    glRasterPos2i(0, 0);
    glBitmap(0, 0, 0, 0, GLfloat(x + p.raster_x), GLfloat(p.raster_y), nullptr);
    // The negative y zoom draws rows downwards, as the frame's first row is its top one.
    glPixelZoom(GLfloat(p.zoom), GLfloat(-p.zoom));
    // Rows are packed at 3 bytes a pixel; the default alignment of 4 would skew a width such as 5,
    // whose rows are 15 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glDrawPixels(frame.GetWidth(), frame.GetHeight(), GL_RGB, GL_UNSIGNED_BYTE, frame.GetData());
}

// The capture shown on the left, the test shot on the right: the light of
// the set now against the film's last picture, at the same size.
void CaptureViewer::draw_test_shot_beside()
{
    // Needs a list and a test shot; draw_aids() checks both before calling.
    const zivo::Frame* capture = capture_frame(imglist_getCurrentFnum(anim_list));
    if (capture != nullptr) {
        draw_fitted(*capture, 0, w() / 2);
    } else {
        // Without a capture the left half is cleared, or the picture the base class drew would
        // remain there.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, w() / 2, h());
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    draw_fitted(*test_shot, w() / 2, w() - w() / 2);
}

void CaptureViewer::draw_overlay(const PictureMap& map, bool focus)
{
    static const Plan kNoPlan;
    const Plan& plan = overlay.plan != nullptr ? *overlay.plan : kNoPlan;
    // Pins are onion layers of the camera's picture: not over the capture
    // they show, nor over a difference.
    const bool pins = !focus && !plan.pins.empty() && difference_capture() == 0;
    const zivo::Frame* ref = nullptr;
    if (!focus && reference != nullptr && !reference_beside)
        ref = reference->frame(shown_capture() - 1 + reference_offset);
    OverlayKey& k = overlay_key_;
    // While live no capture is on show, so 0 matches no pin and every pin is drawn.
    const int shown = live != 0 ? 0 : imglist_getCurrentFnum(anim_list);
    // Compares everything the layers depend on with the last call; the plan, the largest part, is
    // compared only when the rest matches. A new input to the drawing below must join this key, or
    // a change in it would count as the same.
    const bool same = k.capture == overlay.capture && k.shown == shown && k.reference == ref &&
                      k.reference_opacity == reference_opacity && k.still_version == still_version &&
                      k.map.ox == map.ox && k.map.oy == map.oy && k.map.sx == map.sx &&
                      k.map.sy == map.sy && k.focus == focus && k.pins == pins && k.plan == plan;
    if (!same) {
        k.plan = plan;
        k.capture = overlay.capture;
        k.shown = shown;
        k.reference = ref;
        k.reference_opacity = reference_opacity;
        k.still_version = still_version;
        k.map = map;
        k.focus = focus;
        k.pins = pins;
    }
    const bool empty = plan.layers.empty() && plan.paths.empty() && !pins && ref == nullptr;
    if (!empty) {
        overlay_texture_.draw(same, w(), h(), context(), !context_valid(), [&] {
            if (pins)
                for (const PinnedCapture& pin : plan.pins)
                    if (pin.capture != shown)
                        draw_over(capture_frame(pin.capture), pin.opacity, true);
            if (ref != nullptr)
                draw_over(ref, reference_opacity, true);
            draw_plan_layers_and_paths(overlay, map, w(), h());
        });
    }
    // Sketches stay outside the cached texture and are drawn on every call, even when there is
    // nothing else to lay over.
    draw_plan_sketches(overlay, map, w(), h());
}

// The difference view, the focus check over the live picture, the guides
// over whatever is shown, then the pins, the reference and the plan.
void CaptureViewer::draw_aids()
{
    if (live_frame == nullptr || anim_list == nullptr)
        return;
    if (test_shot_beside && test_shot && live == 0 && flicker == 0) {
        draw_test_shot_beside();
        return;  // guides and plan belong to a picture drawn whole
    }
    const int fw = live_frame->GetWidth(), fh = live_frame->GetHeight();
    const ViewerPlacement p = viewer_placement(w(), h(), fw, fh, c_scale);
    // The plan drawing reads the capture number from here, so it is set before either call to
    // draw_overlay().
    overlay.capture = shown_capture();
    if (focus_zoom > 0 && live != 0) {
        // The picture's pixel under the pointer stays under it.
        const int z = focus_zoom;
        int crop[4];
        const PictureMap map = focus_map(w(), h(), fw, fh, c_scale, z, pointer_x_, pointer_y_, crop);
        glClear(GL_COLOR_BUFFER_BIT);
        glRasterPos2i(0, 0);
        // Moves the raster position to the top edge, from where the rows run down.
        glBitmap(0, 0, 0, 0, 0, GLfloat(h()), nullptr);
        glPixelZoom(GLfloat(z), GLfloat(-z));
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Draws just the crop out of the full frame: a row is still fw pixels long in memory, and
        // the skips step to the crop's first pixel.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, fw);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, crop[0]);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, crop[1]);
        glDrawPixels(crop[2], crop[3], GL_RGB, GL_UNSIGNED_BYTE, live_frame->GetData());
        // These settings outlast the call; left in place, they would make the next glDrawPixels,
        // such as the one in draw_fitted(), read from the wrong pixels.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        draw_overlay(map, true);
        gl_color(FL_RED);
        gl_font(FL_HELVETICA, 14);
        // Word by word: the GL text of some servers draws a space as
        // nothing at all ("FOCO200%").
        const char* const words[] = {texts::tr(texts::focus_check_corner),
                                     z == 1 ? "100%" : "200%"};
        double x = 10;
        for (const char* word : words) {
            gl_draw(word, int(x), 10);
            x += gl_width(word) + 10;
        }
        return;  // no guides over a picture at another scale
    }
    // Comes before the guides and the overlay, since it covers the picture and would hide them.
    if (difference_view && live != 0)
        draw_difference();
    const int pw = int(fw * p.zoom + 0.5), ph = int(fh * p.zoom + 0.5);
    // raster_y is the picture's top edge, so its height is taken off to reach the bottom-left
    // corner.
    draw_view_guides(guides, p.raster_x, p.raster_y - ph, pw, ph);
    draw_overlay(picture_map(w(), h(), fw, fh, c_scale, mirror_x, mirror_y), false);
    // Comes last, so the reference covers whatever guides and plan reach into the right half.
    if (reference_beside)
        draw_beside();
}

void CaptureViewer::go_to_capture_point()
{
    if (anim_list == nullptr)
        return;
    if (capture_point <= 0 || capture_point >= imglist_getTotalFrames(anim_list))
        imglist_go_to_end(anim_list);
    else if (imglist_getCurrentFnum(anim_list) != capture_point)
        imglist_go_to_frame(anim_list, capture_point);
}

// A draw can run a dialog opened by a camera filter, and its event loop can come back here;
// drawing_ turns that nested call away. on_drawn runs only after a finished draw, with drawing_
// already cleared.
void CaptureViewer::flush()
{
    if (drawing_)
        return;
    if ((live != 0 || flicker != 0) && !video_frameReady())
        return;  // the host asks again once a picture is there
    drawing_ = true;
    ImageViewer::flush();
    drawing_ = false;
    if (on_drawn != nullptr)
        on_drawn(on_drawn_data);
}
