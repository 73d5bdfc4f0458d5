// Draws the plan over the view with the GL: the visible drawing layers at
// their opacities, the motion paths with a tick for each capture (the tick
// of `capture` larger and white at its centre), what a tool is drawing,
// and a frame around the item or path chosen.
#ifndef ZIVO_CAPTURE_APP_PLAN_OVERLAY_H
#define ZIVO_CAPTURE_APP_PLAN_OVERLAY_H

#include "capture_app/picture_map.h"
#include "planning/plan.h"

struct PlanOverlay {
    const Plan* plan = nullptr;
    const DrawItem* sketch = nullptr;          // a shape being drawn
    const MotionPath* sketch_path = nullptr;   // a path's keys being placed
    int chosen_layer = -1, chosen_item = -1;   // an item chosen, or -1
    int chosen_path = -1;                      // a path chosen, or -1
    int capture = 0;  // the capture whose ticks stand out (from 1)
};

// Radii in view pixels of a tick, and of the tick that stands out.
constexpr int kTickRadius = 3;
constexpr int kNextTickRadius = 7;

// The drawing layers as last drawn, kept in a texture of the view's size and
// drawn again from there until the layers, the map or the view change: a
// live view redraws many times a second over the same drawings. Belongs to
// one GL context; `fresh` says a new one came.
class PlanLayerCache {
public:
    // Draws the visible layers, from the texture when it still holds them.
    void draw(const std::vector<DrawLayer>& layers, const PictureMap& map, int view_w, int view_h,
              const void* context, bool fresh);

private:
    bool render(const std::vector<DrawLayer>& layers, const PictureMap& map, int view_w, int view_h);
    unsigned framebuffer_ = 0, texture_ = 0;
    const void* context_ = nullptr;
    bool failed_ = false;  // no framebuffer objects here: drawn directly
    bool held_ = false;    // the texture holds the layers below
    std::vector<DrawLayer> layers_;
    PictureMap map_;
    int width_ = 0, height_ = 0;
};

void draw_plan_overlay(const PlanOverlay& overlay, const PictureMap& map, int view_w, int view_h,
                       PlanLayerCache* cache = nullptr, const void* context = nullptr,
                       bool fresh = false);

#endif
