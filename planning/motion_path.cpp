/*
 * Turns a path's key positions into a polyline and measures places along it as shares of its
 * length, from 0 to 1. path_ticks builds the curve once and asks polyline_at for the point at each
 * capture's share; polyline_share_near goes the other way, from a point to a share. Both measure
 * with the same running lengths, so a share got from one means the same place to the other.
 * Nothing is cached: curve and lengths are worked out anew on each call.
 */
#include "planning/motion_path.h"

#include <algorithm>
#include <cmath>

namespace {

// `t` is not held to 0..1, as path_curve passes -1 to mirror a point: from (10, 0) and (14, 0)
// that gives (6, 0).
PicturePoint lerp(PicturePoint a, PicturePoint b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

double distance(PicturePoint a, PicturePoint b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Uniform Catmull-Rom between p1 and p2.
PicturePoint catmull_rom(PicturePoint p0, PicturePoint p1, PicturePoint p2, PicturePoint p3,
                         double t)
{
    const double t2 = t * t, t3 = t2 * t;
    auto axis = [&](double a, double b, double c, double d) {
        // At t = 0 this leaves b and at t = 1 it comes to c, so the curve passes through the keys.
        return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                      (-a + 3 * b - 3 * c + d) * t3);
    };
    return {axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y)};
}

// Entry i is the length from the first point to point i. It never decreases, which the binary
// search in polyline_at needs.
std::vector<double> cumulative_lengths(const std::vector<PicturePoint>& line)
{
    std::vector<double> at(line.size(), 0.0);
    for (size_t i = 1; i < line.size(); ++i)
        at[i] = at[i - 1] + distance(line[i - 1], line[i]);
    return at;
}

}  // namespace

std::vector<PicturePoint> path_curve(const std::vector<PicturePoint>& keys, int per_segment)
{
    if (keys.size() <= 1)
        return keys;
    per_segment = std::max(1, per_segment);
    std::vector<PicturePoint> line;
    const size_t n = keys.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        // The ends are mirrored past the first and last keys, so that the
        // curve leaves and reaches them heading along its first and last span.
        const PicturePoint p1 = keys[i], p2 = keys[i + 1];
        const PicturePoint p0 = i > 0 ? keys[i - 1] : lerp(p1, p2, -1.0);
        const PicturePoint p3 = i + 2 < n ? keys[i + 2] : lerp(p2, p1, -1.0);
        // Stops short of the next key, which begins the following span; the last key is added
        // after the loop. Three keys at 24 per span give 49 points.
        for (int s = 0; s < per_segment; ++s)
            line.push_back(catmull_rom(p0, p1, p2, p3, double(s) / per_segment));
    }
    line.push_back(keys.back());
    return line;
}

PicturePoint polyline_at(const std::vector<PicturePoint>& line, double share)
{
    if (line.empty())
        return {};
    const std::vector<double> at = cumulative_lengths(line);
    const double total = at.back();
    if (total <= 0)
        return line.front();
    const double want = std::max(0.0, std::min(1.0, share)) * total;
    // With lengths 0, 5, 11 and share 0.5, want is 5.5 and j is 2: the point lies 0.5 / 6 of the
    // way from point 1 to point 2.
    const size_t j = size_t(std::lower_bound(at.begin(), at.end(), want) - at.begin());
    if (j == 0)
        return line.front();
    if (j >= line.size())
        return line.back();
    const double span = at[j] - at[j - 1];
    return lerp(line[j - 1], line[j], span > 0 ? (want - at[j - 1]) / span : 0.0);
}

double polyline_share_near(const std::vector<PicturePoint>& line, PicturePoint p)
{
    if (line.size() < 2)
        return 0.0;
    const std::vector<double> at = cumulative_lengths(line);
    if (at.back() <= 0)
        return 0.0;
    double best = -1, best_at = 0;
    for (size_t i = 1; i < line.size(); ++i) {
        const PicturePoint a = line[i - 1], b = line[i];
        const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
        const double t =
            len2 > 0 ? std::max(0.0, std::min(1.0, ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2))
                     : 0.0;
        const double d = distance(lerp(a, b, t), p);
        if (best < 0 || d < best) {
            best = d;
            best_at = at[i - 1] + t * (at[i] - at[i - 1]);
        }
    }
    return best_at / at.back();
}

std::vector<PicturePoint> path_ticks(const MotionPath& path)
{
    std::vector<PicturePoint> ticks;
    if (path.keys.empty() || path.captures <= 0)
        return ticks;
    const std::vector<PicturePoint> curve = path_curve(path.keys);
    const int count = std::min(path.captures, kPathMaxCaptures);
    ticks.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        ticks.push_back(polyline_at(curve, spacing_share(path.spacing, i, count, path.chart)));
    return ticks;
}

int path_tick_of_capture(const MotionPath& path, int capture)
{
    // With first_capture 5 and 10 captures, capture 5 is tick 0, 14 is tick 9 and 15 gives -1.
    const int tick = capture - path.first_capture;
    return tick >= 0 && tick < path.captures ? tick : -1;
}

void path_set_tick_share(MotionPath* path, int tick, double share)
{
    if (tick < 0 || tick >= path->captures)
        return;
    // Filled apart from path->chart, since spacing_share is still handed the old chart and spacing
    // for each tick.
    std::vector<double> chart(size_t(path->captures));
    for (int i = 0; i < path->captures; ++i)
        chart[size_t(i)] = spacing_share(path->spacing, i, path->captures, path->chart);
    chart[size_t(tick)] = std::max(0.0, std::min(1.0, share));
    path->chart = std::move(chart);
    path->spacing = Spacing::Chart;
}
