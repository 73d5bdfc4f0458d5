// Drawing: the live picture (alone or blended with the animation) or the
// current frame, letterboxed, and the banner over either.
#include "viewer/image_viewer.h"

#include "viewer/placement.h"

#include <FL/Enumerations.H>
#include <FL/gl.h>

#include <algorithm>

namespace {

// Moves the raster position to window coordinates (x, y). glRasterPos at
// (0, 0) lands exactly on the viewport's corner under the view's projection;
// glBitmap then moves it by whole pixels, so the position stays valid even
// on the view's top edge, where a glRasterPos of its own could be clipped.
void raster_to(int x, int y)
{
    glRasterPos2i(0, 0);
    glBitmap(0, 0, 0.0f, 0.0f, static_cast<GLfloat>(x), static_cast<GLfloat>(y), nullptr);
}

// Frame rows are tightly packed; an alignment of 1 draws any width.
void draw_rgb(const zivo::Frame* frame)
{
    GLint saved_alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &saved_alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glDrawPixels(frame->GetWidth(), frame->GetHeight(), GL_RGB, GL_UNSIGNED_BYTE,
                 frame->GetData());
    glPixelStorei(GL_UNPACK_ALIGNMENT, saved_alignment);
}

// Width of `text` as GL draws it. The glyphs come from an X core font whose
// metrics differ from the toolkit's own measure, so draw it once with the
// colour writes off and read how far the raster position moved.
int gl_text_width(const char* text)
{
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl_draw(text, 0, 0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    GLfloat pos[4] = {0, 0, 0, 0};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, pos);
    return static_cast<int>(pos[0]);
}

void draw_banner(int overlay, int view_w, int view_h)
{
    const int box_w = 500, box_h = 60;
    const int x0 = (view_w - box_w) / 2;
    const int y0 = (view_h - box_h) / 2;
    gl_color(FL_DARK_RED);
    glRecti(x0, y0, x0 + box_w, y0 + box_h);
    gl_color(FL_YELLOW);
    gl_font(FL_TIMES, 50);
    const char* text = overlay == 2 ? "..Processing.." : "...SALVANDO...";
    gl_draw(text, x0 + (box_w - gl_text_width(text)) / 2,
            y0 + (box_h - gl_height()) / 2 + gl_descent());
}

void draw_caption(int view_h)
{
    gl_color(FL_RED);
    gl_font(FL_TIMES, 20);
    gl_draw("CÂMERA", 35, view_h - 30);
}

}  // namespace

// Onion skin draws the live picture at alpha a over the black background,
// then the memory frame at 1 - a over that: (1 - a) x memory + a² x live.
void ImageViewer::draw_live(const zivo::Frame* memory_frame)
{
    const bool blend = onion_skin != 0 && flicker == 0;
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glPixelTransferf(GL_ALPHA_SCALE, static_cast<GLfloat>(onion_alpha));
    }
    draw_rgb(live_frame);
    if (blend) {
        draw_onion_layers(memory_frame);
        glPixelTransferf(GL_ALPHA_SCALE, 1.0f);
        glDisable(GL_BLEND);
    }
    draw_caption(h());
}

// The farthest capture first, each nearer one over it at twice the
// opacity, the nearest at 1 - a: with one layer exactly the blend above.
// glDrawPixels leaves the raster position where it was.
void ImageViewer::draw_onion_layers(const zivo::Frame* memory_frame)
{
    const ImgNode* current = anim_list->current;
    const int layers = current != nullptr ? std::max(1, std::min(onion_layers, 5)) : 1;
    const ImgNode* layer[5] = {current};
    int count = 1;
    while (count < layers && layer[count - 1]->prev != nullptr) {
        layer[count] = layer[count - 1]->prev;
        ++count;
    }
    for (int i = count - 1; i >= 0; --i) {
        const double alpha = (1.0 - onion_alpha) / double(1 << i);
        glPixelTransferf(GL_ALPHA_SCALE, static_cast<GLfloat>(alpha));
        draw_rgb(i == 0 ? memory_frame : layer[i]->frame);
    }
}

void ImageViewer::draw()
{
    if (!valid())
        init_GL();
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    if (anim_list == nullptr || live_frame == nullptr)
        return;  // not initialised yet: nothing to show
    // No camera picture: only the cleared background, this once.
    if ((live != 0 || flicker != 0) && !live_step())
        return;

    const ViewerPlacement p = viewer_placement(w(), h(), live_frame->GetWidth(),
                                               live_frame->GetHeight(), c_scale);
    const ViewerPlacement m = viewer_mirrored(p, live_frame->GetWidth(), live_frame->GetHeight(),
                                              mirror_x, mirror_y);
    raster_to(m.raster_x, m.raster_y);
    glPixelZoom(static_cast<GLfloat>(mirror_x ? -m.zoom : m.zoom),
                static_cast<GLfloat>(mirror_y ? m.zoom : -m.zoom));
    const zivo::Frame* current = imglist_peek_current_frame(anim_list);
    if (live != 0)
        draw_live(current);
    else
        draw_rgb(current);

    if (overlay != 0)
        draw_banner(overlay, w(), h());
}
