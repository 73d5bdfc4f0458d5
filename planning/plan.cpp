/*
 * Compares plans, finds what lies near a point and keeps the pins' numbers in step with the take.
 * Both searches begin with the reach as the best distance and let each hit lower it, so a single
 * pass ends on the nearest; at equal distance the later candidate wins. Their outputs are written
 * only on a hit, so a caller has to look at the result before using them.
 */
#include "planning/plan.h"

#include <cmath>

namespace {

bool same_points(const std::vector<PicturePoint>& a, const std::vector<PicturePoint>& b)
{
    return a == b;
}

bool same_item(const DrawItem& a, const DrawItem& b)
{
    return a.kind == b.kind && same_points(a.points, b.points) && a.colour == b.colour &&
           a.width == b.width && a.opacity == b.opacity && a.text == b.text;
}

bool same_layer(const DrawLayer& a, const DrawLayer& b)
{
    if (a.name != b.name || a.visible != b.visible || a.opacity != b.opacity ||
        a.items.size() != b.items.size())
        return false;
    for (size_t i = 0; i < a.items.size(); ++i)
        if (!same_item(a.items[i], b.items[i]))
            return false;
    return true;
}

bool same_path(const MotionPath& a, const MotionPath& b)
{
    return same_points(a.keys, b.keys) && a.captures == b.captures && a.spacing == b.spacing &&
           a.chart == b.chart && a.colour == b.colour && a.first_capture == b.first_capture;
}

}  // namespace

// Order counts, and numbers must match exactly, with no tolerance. The sizes are compared first so
// that the loops can index both plans by the same number.
bool operator==(const Plan& a, const Plan& b)
{
    if (a.layers.size() != b.layers.size() || a.paths.size() != b.paths.size() ||
        a.pins.size() != b.pins.size())
        return false;
    for (size_t i = 0; i < a.layers.size(); ++i)
        if (!same_layer(a.layers[i], b.layers[i]))
            return false;
    for (size_t i = 0; i < a.paths.size(); ++i)
        if (!same_path(a.paths[i], b.paths[i]))
            return false;
    for (size_t i = 0; i < a.pins.size(); ++i)
        if (a.pins[i].capture != b.pins[i].capture || a.pins[i].opacity != b.pins[i].opacity)
            return false;
    return true;
}

bool plan_item_at(const Plan& plan, PicturePoint p, double reach, int* layer, int* item)
{
    double best = reach;
    bool found = false;
    for (size_t l = 0; l < plan.layers.size(); ++l) {
        if (!plan.layers[l].visible)
            continue;
        const std::vector<DrawItem>& items = plan.layers[l].items;
        for (size_t i = 0; i < items.size(); ++i) {
            const double d = draw_item_distance(items[i], p) - items[i].width / 2;
            if (d <= best) {  // later items are drawn over earlier ones
                best = d;
                *layer = int(l);
                *item = int(i);
                found = true;
            }
        }
    }
    return found;
}

bool plan_tick_at(const Plan& plan, PicturePoint p, double reach, int* path, int* tick)
{
    double best = reach;
    bool found = false;
    for (size_t k = 0; k < plan.paths.size(); ++k) {
        // Worked out again for each path on each call; an index into it is the tick number that
        // path_set_tick_share takes.
        const std::vector<PicturePoint> ticks = path_ticks(plan.paths[k]);
        for (size_t i = 0; i < ticks.size(); ++i) {
            const double d = std::hypot(ticks[i].x - p.x, ticks[i].y - p.y);
            if (d <= best) {
                best = d;
                *path = int(k);
                *tick = int(i);
                found = true;
            }
        }
    }
    return found;
}

int plan_pin_of(const Plan& plan, int capture)
{
    for (size_t i = 0; i < plan.pins.size(); ++i)
        if (plan.pins[i].capture == capture)
            return int(i);
    return -1;
}

void plan_capture_removed(Plan* plan, int capture)
{
    std::vector<PinnedCapture> kept;
    for (PinnedCapture pin : plan->pins) {
        if (pin.capture == capture)
            continue;
        // Pins on 3, 5 and 8 become 3 and 7 when capture 5 goes.
        if (pin.capture > capture)
            --pin.capture;
        kept.push_back(pin);
    }
    plan->pins = std::move(kept);
}

void plan_capture_inserted(Plan* plan, int capture)
{
    // A pin on the very number moves too, since its picture now comes after the new one: with 5
    // put in, pins on 3 and 5 become 3 and 6.
    for (PinnedCapture& pin : plan->pins)
        if (pin.capture >= capture)
            ++pin.capture;
}
