#include "capture_app/capture_viewer.h"

#include "capture/video_capture.h"
#include "capture_app/view_guides.h"
#include "viewer/placement.h"

#include <FL/Fl.H>
#include <FL/gl.h>

#include <algorithm>
#include <string>
#include <vector>

CaptureViewer::CaptureViewer(int x, int y, int w, int h) : ImageViewer(x, y, w, h) {}

void CaptureViewer::draw()
{
    const bool fetching = live != 0 || flicker != 0;
    if (fetching)
        go_to_capture_point();
    ImageViewer::draw();
    draw_aids();
    draw_corner();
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
    if (event == FL_ENTER || event == FL_MOVE || event == FL_DRAG) {
        pointer_x_ = Fl::event_x();
        pointer_y_ = Fl::event_y();
        return 1;
    }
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
        const size_t space = std::min(corner_text.find(' ', at), corner_text.size());
        words.push_back(corner_text.substr(at, space - at));
        at = space + 1;
    }
    double width = 0;
    for (const std::string& w : words)
        width += gl_width(w.c_str()) + 8;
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

// Focus check over the live picture, then the guides over whatever is shown.
void CaptureViewer::draw_aids()
{
    if (live_frame == nullptr || (focus_zoom == 0 && guides == 0))
        return;
    const int fw = live_frame->GetWidth(), fh = live_frame->GetHeight();
    const ViewerPlacement p = viewer_placement(w(), h(), fw, fh, c_scale);
    if (focus_zoom > 0 && live != 0) {
        // The picture's pixel under the pointer stays under it.
        const int z = focus_zoom;
        const double fx = (pointer_x_ - p.raster_x) / p.zoom;
        const double fy = (pointer_y_ - (h() - p.raster_y)) / p.zoom;
        const int cw = std::min(fw, (w() + z - 1) / z), ch = std::min(fh, (h() + z - 1) / z);
        const int x0 = std::max(0, std::min(fw - cw, int(fx - pointer_x_ / double(z))));
        const int y0 = std::max(0, std::min(fh - ch, int(fy - pointer_y_ / double(z))));
        glClear(GL_COLOR_BUFFER_BIT);
        glRasterPos2i(0, 0);
        glBitmap(0, 0, 0, 0, 0, GLfloat(h()), nullptr);
        glPixelZoom(GLfloat(z), GLfloat(-z));
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, fw);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, x0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, y0);
        glDrawPixels(cw, ch, GL_RGB, GL_UNSIGNED_BYTE, live_frame->GetData());
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        gl_color(FL_RED);
        gl_font(FL_HELVETICA, 14);
        // Word by word: the GL text of some servers draws a space as
        // nothing at all ("FOCO200%").
        const char* const words[] = {"FOCO", z == 1 ? "100%" : "200%"};
        double x = 10;
        for (const char* word : words) {
            gl_draw(word, int(x), 10);
            x += gl_width(word) + 10;
        }
        return;  // no guides over a picture at another scale
    }
    const int pw = int(fw * p.zoom + 0.5), ph = int(fh * p.zoom + 0.5);
    draw_view_guides(guides, p.raster_x, p.raster_y - ph, pw, ph);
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
