// Drawing: the live picture (alone or blended with the animation) or the
// current frame, letterboxed, and the banner over either.
#include "viewer/image_viewer.h"

#include "viewer/placement.h"

#include <FL/Enumerations.H>
#include <FL/gl.h>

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
        // glDrawPixels leaves the raster position where it was.
        glPixelTransferf(GL_ALPHA_SCALE, static_cast<GLfloat>(1.0 - onion_alpha));
        draw_rgb(memory_frame);
        glPixelTransferf(GL_ALPHA_SCALE, 1.0f);
        glDisable(GL_BLEND);
    }
    draw_caption(h());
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
    raster_to(p.raster_x, p.raster_y);
    glPixelZoom(static_cast<GLfloat>(p.zoom), static_cast<GLfloat>(-p.zoom));
    const zivo::Frame* current = imglist_peek_current_frame(anim_list);
    if (live != 0)
        draw_live(current);
    else
        draw_rgb(current);

    if (overlay != 0)
        draw_banner(overlay, w(), h());
}
