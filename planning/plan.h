// Everything planned over one take's view: the drawing layers, the motion
// paths and the pinned captures. Kept in the take folder (plan_file.h),
// never drawn into a capture or an export.
#ifndef ZIVO_PLANNING_PLAN_H
#define ZIVO_PLANNING_PLAN_H

#include "planning/drawing.h"
#include "planning/motion_path.h"

#include <vector>

// A capture shown over the view as one more onion layer.
struct PinnedCapture {
    int capture = 1;       // its number in the take, from 1
    double opacity = 0.5;  // 0..1
};

constexpr int kPlanMaxPaths = 16;
constexpr int kPlanMaxPins = 8;

struct Plan {
    std::vector<DrawLayer> layers;
    std::vector<MotionPath> paths;
    std::vector<PinnedCapture> pins;
};

bool operator==(const Plan& a, const Plan& b);
inline bool operator!=(const Plan& a, const Plan& b) { return !(a == b); }

// The drawn item nearest `p`, among visible layers, within `reach` picture
// pixels: its layer and index, or false.
bool plan_item_at(const Plan& plan, PicturePoint p, double reach, int* layer, int* item);

// The tick of a path nearest `p` within `reach`: the path and tick, or false.
bool plan_tick_at(const Plan& plan, PicturePoint p, double reach, int* path, int* tick);

// The pin of capture `capture`, or -1.
int plan_pin_of(const Plan& plan, int capture);

// A capture taken back or deleted at number `capture` (from 1): pins after
// it move one down, its own pin goes. A capture put in at `capture`: pins
// from it on move one up. Paths keep their numbers: their ticks are where
// the captures should be, whatever happened to the take.
void plan_capture_removed(Plan* plan, int capture);
void plan_capture_inserted(Plan* plan, int capture);

#endif
