/*
 * Turns drawing kinds into words and back, checks how many points a kind may have, and measures
 * how far a point lies from a drawn item. The lookups share one table; the distances of lines,
 * arrows and freehand strokes rest on segment_distance, while ellipses and texts have their own
 * geometry.
 */
#include "planning/drawing.h"

#include "texts/planning_texts.h"

#include <algorithm>
#include <cmath>

namespace {

struct KindNames {
    DrawKind kind;
    const char* word;
    texts::Text name;
};

// A kind without a row here would be written as "line" and shown with an empty name.
constexpr KindNames kKinds[] = {
    {DrawKind::Freehand, "free", texts::draw_kind_freehand},
    {DrawKind::Line, "line", texts::draw_kind_line},
    {DrawKind::Arrow, "arrow", texts::draw_kind_arrow},
    {DrawKind::Ellipse, "ellipse", texts::draw_kind_ellipse},
    {DrawKind::Marker, "marker", texts::draw_kind_marker},
    {DrawKind::Text, "text", texts::draw_kind_text},
};

double segment_distance(PicturePoint a, PicturePoint b, PicturePoint p)
{
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    // t is where p projects onto the segment, 0 at a and 1 at b. From (0,0) to (10,0), the point
    // (13,4) gives 1.3, clamped to 1, hence distance 5. Coinciding ends give t = 0, the distance
    // to a.
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::max(0.0, std::min(1.0, t));
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

}  // namespace

const char* draw_kind_word(DrawKind kind)
{
    for (const KindNames& k : kKinds)
        if (k.kind == kind)
            return k.word;
    return "line";
}

bool draw_kind_from_word(const std::string& word, DrawKind* kind)
{
    for (const KindNames& k : kKinds) {
        if (word == k.word) {
            *kind = k.kind;
            return true;
        }
    }
    // *kind keeps its old value when the word is unknown.
    return false;
}

const char* draw_kind_name(DrawKind kind)
{
    for (const KindNames& k : kKinds)
        if (k.kind == kind)
            return texts::tr(k.name);
    return "";
}

bool draw_item_points_fit(DrawKind kind, size_t points)
{
    switch (kind) {
    case DrawKind::Marker:
    case DrawKind::Text:
        return points == 1;
    case DrawKind::Line:
    case DrawKind::Arrow:
    case DrawKind::Ellipse:
        return points == 2;
    case DrawKind::Freehand:
        return points >= 1 && points <= size_t(kDrawMaxPoints);
    }
    return false;
}

double draw_item_distance(const DrawItem& item, PicturePoint p)
{
    const std::vector<PicturePoint>& pts = item.points;
    // Larger than any real distance, so an item without points loses every nearest-item
    // comparison.
    if (pts.empty())
        return 1e300;
    switch (item.kind) {
    case DrawKind::Ellipse: {
        if (pts.size() < 2)
            break;
        const double cx = (pts[0].x + pts[1].x) / 2, cy = (pts[0].y + pts[1].y) / 2;
        const double rx = std::fabs(pts[1].x - pts[0].x) / 2, ry = std::fabs(pts[1].y - pts[0].y) / 2;
        // A flat ellipse would divide by zero below, so it is measured as the line between its
        // corners.
        if (rx <= 0 || ry <= 0)
            return segment_distance(pts[0], pts[1], p);
        // Distance along the ray from the centre: near enough for picking.
        const double dx = p.x - cx, dy = p.y - cy;
        // r is 1 on the outline. With rx = 10, a point 20 to the right of the centre has r = 2 and
        // distance 0.5 * 20 = 10.
        const double r = std::hypot(dx / rx, dy / ry);
        if (r == 0)
            return std::min(rx, ry);
        return std::fabs(1 - 1 / r) * std::hypot(dx, dy);
    }
    case DrawKind::Text: {
        const double size = std::max(8.0, item.width);
        // The width is estimated, not measured: size 20 and text length 5 give 60. Empty text
        // counts as length 1 so that it can still be picked.
        const double right = pts[0].x + 0.6 * size * double(std::max<size_t>(1, item.text.size()));
        // Zero between the two edges, otherwise the gap to the nearer one; a point inside the box
        // is thus at distance 0.
        const double dx = std::max({pts[0].x - p.x, 0.0, p.x - right});
        const double dy = std::max({pts[0].y - p.y, 0.0, p.y - (pts[0].y + size)});
        return std::hypot(dx, dy);
    }
    default:
        break;
    }
    if (pts.size() == 1)
        return std::hypot(pts[0].x - p.x, pts[0].y - p.y);
    double best = 1e300;
    for (size_t i = 1; i < pts.size(); ++i)
        best = std::min(best, segment_distance(pts[i - 1], pts[i], p));
    return best;
}
