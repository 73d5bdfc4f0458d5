// A planned movement: the key positions the animator clicked, the number of
// captures it takes and their spacing. Its curve goes through every key
// position (a Catmull-Rom spline); capture i of the movement sits at the
// share spacing_share(i) of the curve's length, measured along it.
//
// A path is tied to the take's capture numbers: its first tick is the
// position capture `first_capture` (counted from 1) must match, tick i that
// of capture first_capture + i.
#ifndef ZIVO_PLANNING_MOTION_PATH_H
#define ZIVO_PLANNING_MOTION_PATH_H

#include "planning/picture_point.h"
#include "planning/spacing.h"

#include <cstdint>
#include <vector>

struct MotionPath {
    std::vector<PicturePoint> keys;
    int captures = 10;
    Spacing spacing = Spacing::Even;
    std::vector<double> chart;  // shares per capture, for Spacing::Chart
    uint32_t colour = 0xff8000;  // 0xRRGGBB
    int first_capture = 1;
};

// Limits a plan file and the tools keep to.
constexpr int kPathMaxKeys = 64;
constexpr int kPathMaxCaptures = 1000;

// The curve through the keys as a polyline, `per_segment` points for each
// span between two keys (the keys themselves among them). One key: that
// point alone; none: nothing.
std::vector<PicturePoint> path_curve(const std::vector<PicturePoint>& keys, int per_segment = 24);

// The point at `share` (0..1) of a polyline's length.
PicturePoint polyline_at(const std::vector<PicturePoint>& line, double share);
// The share of the polyline's length at the point of it nearest `p`.
double polyline_share_near(const std::vector<PicturePoint>& line, PicturePoint p);

// Where each capture of the path lies: `captures` points.
std::vector<PicturePoint> path_ticks(const MotionPath& path);

// The tick capture `capture` (from 1) should match; -1 when the path does
// not cover it.
int path_tick_of_capture(const MotionPath& path, int capture);

// Makes tick `tick` lie at `share` of the curve: the path's spacing becomes
// a chart holding the shares it had, with that one changed.
void path_set_tick_share(MotionPath* path, int tick, double share);

#endif
