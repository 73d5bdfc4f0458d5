// What is drawn over the live picture, kept in a texture of the view's size
// and drawn again from there while it stays the same: a live view redraws
// many times a second over the same drawings, pinned captures and
// reference picture, and a software GL pays for every line and every
// picture blended. Belongs to one GL context; `fresh` says a new one came.
#ifndef ZIVO_CAPTURE_APP_OVERLAY_TEXTURE_H
#define ZIVO_CAPTURE_APP_OVERLAY_TEXTURE_H

#include <functional>

class OverlayTexture {
public:
    // Draws what `paint` draws over the view: paints it into the texture
    // first unless `same` (nothing it draws changed since the last time)
    // and the texture holds it. `paint` must blend with
    // overlay_blend_function().
    void draw(bool same, int view_w, int view_h, const void* context, bool fresh,
              const std::function<void()>& paint);

private:
    bool render(int view_w, int view_h, const std::function<void()>& paint);
    unsigned framebuffer_ = 0, texture_ = 0;
    const void* context_ = nullptr;
    bool failed_ = false;  // no framebuffer objects here: painted directly
    bool held_ = false;
    int width_ = 0, height_ = 0;
};

// The blending everything over the picture uses: "over", with the opacity
// itself kept in alpha, so that what is painted into the texture and then
// drawn over the picture gives what painting over the picture gives.
void overlay_blend_function();

#endif
