// Drawing: the live picture (alone or blended with the animation) or the
// current frame, letterboxed, and the banner over either.
#include "viewer/image_viewer.h"

#include "texts/media_texts.h"
#include "viewer/picture_log.h"

#include "viewer/placement.h"

// glBlendFuncSeparate is core GL 1.4, exported by libGL.
#define GL_GLEXT_PROTOTYPES 1
#include <FL/Enumerations.H>
#include <FL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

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

// Textures the frames of one view are drawn through, in the order of the
// draw_rgb calls of a draw: each picture goes to the GL once, at its own
// size, and the GL scales it (a software GL only samples what is shown).
struct ViewTextures {
    const void* context = nullptr;  // the GL context the names belong to
    std::vector<GLuint> names;
    std::vector<std::pair<int, int>> sizes;  // allocated size of each
    size_t next = 0;                         // slot of the next draw_rgb
    // Pictures drawn again and again unchanged (pinned captures, reference
    // frames), uploaded once for each `still_version` of the viewer.
    std::map<const zivo::Frame*, GLuint> still;
    unsigned still_version = 0;
};

ViewTextures& textures_of(const ImageViewer* view)
{
    static std::map<const ImageViewer*, ViewTextures> all;
    return all[view];
}

// The view whose draw runs: draw_rgb draws for it.
ViewTextures* drawing = nullptr;

// A new draw of `view` starts: its texture slots are handed out from the
// first again. A new GL context (first draw, window made again) has none
// of the old names; `fresh` says so even when the new context has the old
// one's address, as it may after full screen makes the window again.
void start_textures(const ImageViewer* view, const void* context, bool fresh)
{
    ViewTextures& t = textures_of(view);
    if (t.context != context || fresh) {
        t = ViewTextures{};
        t.context = context;
    }
    t.next = 0;
    drawing = &t;
}

// The texture of the next slot, holding `frame`'s pixels. 0 when the GL
// takes no texture of that size.
GLuint upload(const zivo::Frame* frame)
{
    ViewTextures& t = *drawing;
    const int w = frame->GetWidth(), h = frame->GetHeight();
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (w > largest || h > largest)
        return 0;
    if (t.next == t.names.size()) {
        GLuint name = 0;
        glGenTextures(1, &name);
        t.names.push_back(name);
        t.sizes.emplace_back(0, 0);
    }
    const size_t slot = t.next++;
    glBindTexture(GL_TEXTURE_2D, t.names[slot]);
    // Rows are tightly packed: an alignment of 1 takes any width. The alpha
    // scale (onion skin) is applied when drawing, not to the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelTransferf(GL_ALPHA_SCALE, 1.0f);
    if (t.sizes[slot] != std::make_pair(w, h)) {
        // Nearest texel, as the pixel zoom picks its pixels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE,
                     frame->GetData());
        if (glGetError() != GL_NO_ERROR) {
            t.sizes[slot] = {0, 0};
            return 0;
        }
        t.sizes[slot] = {w, h};
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE,
                        frame->GetData());
    }
    return t.names[slot];
}

// The texture holding `frame` as it was when first drawn under `version`:
// uploaded once, then drawn as it is. 0 when the GL takes no texture of
// that size.
GLuint upload_still(const zivo::Frame* frame, unsigned version)
{
    ViewTextures& t = *drawing;
    constexpr size_t kMostStill = 16;
    if (t.still_version != version || t.still.size() >= kMostStill) {
        for (auto& kept : t.still)
            glDeleteTextures(1, &kept.second);
        t.still.clear();
        t.still_version = version;
    }
    auto found = t.still.find(frame);
    if (found != t.still.end()) {
        glBindTexture(GL_TEXTURE_2D, found->second);
        return found->second;
    }
    const int w = frame->GetWidth(), h = frame->GetHeight();
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (w > largest || h > largest)
        return 0;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelTransferf(GL_ALPHA_SCALE, 1.0f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Four bytes a texel: a software GL samples those much faster than
    // three, and a still picture is converted only once.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE, frame->GetData());
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        return 0;
    }
    t.still[frame] = name;
    return name;
}

// Draws the frame as glDrawPixels would with the current raster position,
// pixel zoom and alpha scale: top row at the raster position, going down
// with a negative vertical zoom. Through a texture, so that a picture
// larger than the view is never transferred pixel by pixel.
void draw_rgb(const zivo::Frame* frame, const unsigned* still_version = nullptr)
{
    GLfloat pos[4] = {0, 0, 0, 0}, zoom_x = 1, zoom_y = 1, alpha = 1;
    GLint saved_alignment = 4;
    glGetFloatv(GL_CURRENT_RASTER_POSITION, pos);
    glGetFloatv(GL_ZOOM_X, &zoom_x);
    glGetFloatv(GL_ZOOM_Y, &zoom_y);
    glGetFloatv(GL_ALPHA_SCALE, &alpha);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &saved_alignment);
    const GLuint texture = drawing == nullptr       ? 0
                           : still_version != nullptr ? upload_still(frame, *still_version)
                                                      : upload(frame);
    if (texture == 0) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelTransferf(GL_ALPHA_SCALE, alpha);
        glDrawPixels(frame->GetWidth(), frame->GetHeight(), GL_RGB, GL_UNSIGNED_BYTE,
                     frame->GetData());
        glPixelStorei(GL_UNPACK_ALIGNMENT, saved_alignment);
        return;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, saved_alignment);
    glPixelTransferf(GL_ALPHA_SCALE, alpha);

    const GLfloat x0 = pos[0], y0 = pos[1];
    const GLfloat x1 = x0 + zoom_x * frame->GetWidth();
    const GLfloat y1 = y0 + zoom_y * frame->GetHeight();
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    // The projection maps view pixels; the raster position is already in
    // them, so the quad goes in with an identity model-view.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(x0, y0);
    glTexCoord2f(1, 0);
    glVertex2f(x1, y0);
    glTexCoord2f(1, 1);
    glVertex2f(x1, y1);
    glTexCoord2f(0, 1);
    glVertex2f(x0, y1);
    glEnd();
    glPopMatrix();
    glPopAttrib();
    glBindTexture(GL_TEXTURE_2D, 0);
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
    const char* text = texts::tr(overlay == 2 ? texts::banner_processing : texts::banner_saving);
    gl_draw(text, x0 + (box_w - gl_text_width(text)) / 2,
            y0 + (box_h - gl_height()) / 2 + gl_descent());
}

void draw_caption(int view_h)
{
    gl_color(FL_RED);
    gl_font(FL_TIMES, 20);
    gl_draw(texts::tr(texts::caption_camera), 35, view_h - 30);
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

void ImageViewer::draw_over(const zivo::Frame* frame, double alpha, bool still)
{
    if (frame == nullptr || live_frame == nullptr || frame->GetWidth() <= 0)
        return;
    const ViewerPlacement p = viewer_placement(w(), h(), live_frame->GetWidth(),
                                               live_frame->GetHeight(), c_scale);
    const ViewerPlacement m = viewer_mirrored(p, live_frame->GetWidth(), live_frame->GetHeight(),
                                              mirror_x, mirror_y);
    // A frame of another size still covers the picture's area.
    const double zx = p.zoom * live_frame->GetWidth() / frame->GetWidth();
    const double zy = p.zoom * live_frame->GetHeight() / frame->GetHeight();
    raster_to(m.raster_x, m.raster_y);
    glPixelZoom(static_cast<GLfloat>(mirror_x ? -zx : zx), static_cast<GLfloat>(mirror_y ? zy : -zy));
    // "Over", the opacity kept in alpha: the same over the picture or into
    // a texture drawn over it afterwards.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glPixelTransferf(GL_ALPHA_SCALE, static_cast<GLfloat>(alpha));
    draw_rgb(frame, still ? &still_version : nullptr);
    glPixelTransferf(GL_ALPHA_SCALE, 1.0f);
    glDisable(GL_BLEND);
}

void ImageViewer::draw()
{
    if (!valid())
        init_GL();
    start_textures(this, context(), !context_valid());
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
    if (playing != 0 && live == 0 && anim_list->current != nullptr && picture_log_on()) {
        const ImgNode* node = anim_list->current;
        glFinish();  // noted once the picture is really drawn
        picture_log_shown(node->prev != nullptr ? node->prev->end_time / 3 : 0, node->fnum);
    }

    if (overlay != 0)
        draw_banner(overlay, w(), h());
}
