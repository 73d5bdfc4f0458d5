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

// The layers and paths: what stays the same from one live picture to the
// next (blended with overlay_blend_function, ready for an OverlayTexture).
void draw_plan_layers_and_paths(const PlanOverlay& overlay, const PictureMap& map, int view_w,
                                int view_h);
// What follows the pointer: a shape or path being drawn, what is chosen.
void draw_plan_sketches(const PlanOverlay& overlay, const PictureMap& map, int view_w, int view_h);

#endif
