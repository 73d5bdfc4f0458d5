/*
 * Caches an expensive painting in a texture and lays that over the view with one quad. draw
 * decides whether the held texture still fits the context, size and content, and calls render to
 * repaint it when it does not. If the framebuffer cannot be completed, painting goes straight to
 * the view until a new context arrives.
 */
#include "capture_app/overlay_texture.h"

// Framebuffer objects are core GL 3.0; Mesa's and glvnd's libGL export them.
#define GL_GLEXT_PROTOTYPES 1
#include <FL/gl.h>
#include <GL/glext.h>

void overlay_blend_function()
{
    glEnable(GL_BLEND);
    // Alpha has its own factors so that it adds up as coverage: 0.5 painted over 0.5 leaves 0.5 +
    // 0.5 * 0.5 = 0.75. With one factor pair for both, the source alpha would be multiplied by
    // itself.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Into the texture the colours go premultiplied by their opacity, the
// opacity into alpha: drawn over the view with (1, 1 - alpha).
bool OverlayTexture::render(int view_w, int view_h, const std::function<void()>& paint)
{
    if (framebuffer_ == 0) {
        glGenFramebuffers(1, &framebuffer_);
        glGenTextures(1, &texture_);
        // Forgetting the size makes the test below allocate storage for the new texture name.
        width_ = height_ = 0;
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    if (width_ != view_w || height_ != view_h) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, view_w, view_h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        width_ = view_w;
        height_ = view_h;
    }
    // Unbound while it is the render target: sampling a texture that is being drawn into is
    // undefined in GL.
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    // The clear colour is the caller's state, so it is put back once the texture has been cleared
    // to fully transparent.
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    paint();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

void OverlayTexture::draw(bool same, int view_w, int view_h, const void* context, bool fresh,
                          const std::function<void()>& paint)
{
    if (context != context_ || fresh) {
        // The names belonged to a context that is gone.
        framebuffer_ = texture_ = 0;
        held_ = failed_ = false;
        context_ = context;
    }
    if (failed_) {
        paint();
        return;
    }
    if (!held_ || !same || width_ != view_w || height_ != view_h) {
        held_ = render(view_w, view_h, paint);
        if (!held_) {
            failed_ = true;
            paint();
            return;
        }
    }
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_BLEND);
    // The texture's colours are already multiplied by their opacity; GL_SRC_ALPHA here would apply
    // it twice and darken the drawings.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_QUADS);
    // The corners are in view pixels counted from the bottom left, so the caller's projection must
    // map one unit to one pixel.
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(1, 0);
    glVertex2f(GLfloat(view_w), 0);
    glTexCoord2f(1, 1);
    glVertex2f(GLfloat(view_w), GLfloat(view_h));
    glTexCoord2f(0, 1);
    glVertex2f(0, GLfloat(view_h));
    glEnd();
    glPopMatrix();
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();
}
