/*
 * Draws a plan's layers, motion paths and editing marks with immediate-mode GL. Points are stored
 * in picture coordinates and pass through the PictureMap held by ViewPen, which also flips y for
 * GL; ticks, key squares and selection margins are sized in view pixels, so they stay the same
 * size at any zoom. The two public functions at the end first return if there is nothing to draw,
 * then hold an OverlayState while they draw, which restores the caller's GL state on return.
 */
#include "capture_app/plan_overlay.h"

#include "capture_app/overlay_texture.h"

#include <FL/Enumerations.H>
#include <FL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Drawing in view pixels with y from the top: GL's y goes up from the
// bottom of the view.
struct ViewPen {
    // A reference, so the map must outlive the pen.
    const PictureMap& map;
    int view_h;

    void vertex(PicturePoint p) const
    {
        double x = 0, y = 0;
        map.to_view(p, &x, &y);
        glVertex2d(x, view_h - y);
    }
    void vertex_view(double x, double y_top) const { glVertex2d(x, view_h - y_top); }
    void view_of(PicturePoint p, double* x, double* y) const { map.to_view(p, x, y); }
};

void colour(uint32_t rgb, double alpha)
{
    // Red is in the highest of the three bytes: 0xFF8000 gives 1, about 0.5 and 0. The alpha is
    // clamped, since it may be a product of opacities.
    glColor4d(((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0,
              std::max(0.0, std::min(1.0, alpha)));
}

void disc(const ViewPen& pen, double x, double y, double r)
{
    glBegin(GL_POLYGON);
    // Sixteen steps of kPi / 8 make one full turn.
    for (int i = 0; i < 16; ++i)
        pen.vertex_view(x + r * std::cos(i * kPi / 8), y + r * std::sin(i * kPi / 8));
    glEnd();
}

// Draws one item, its own opacity multiplied by `alpha`, the layer's. An item without points is
// skipped, which lets the cases below read pts[0] freely.
void draw_item(const DrawItem& item, double alpha, const ViewPen& pen)
{
    const std::vector<PicturePoint>& pts = item.points;
    if (pts.empty())
        return;
    colour(item.colour, item.opacity * alpha);
    // Widths are in picture pixels and follow the zoom: 6 at scale 0.5 is drawn 3 wide. At least 1
    // keeps thin lines visible in a small view; the cap of 64 applies to the GL line only, not to
    // the arrow head and marker sizes derived from `width`.
    const double width = std::max(1.0, item.width * pen.map.scale());
    glLineWidth(GLfloat(std::min(width, 64.0)));
    switch (item.kind) {
    case DrawKind::Freehand:
    case DrawKind::Line:
        // A line strip of one vertex draws nothing, so a single point is drawn as a dot.
        glBegin(pts.size() == 1 ? GL_POINTS : GL_LINE_STRIP);
        for (const PicturePoint& p : pts)
            pen.vertex(p);
        glEnd();
        break;
    case DrawKind::Arrow: {
        if (pts.size() < 2)
            break;
        double x0, y0, x1, y1;
        pen.view_of(pts[0], &x0, &y0);
        pen.view_of(pts[1], &x1, &y1);
        // The angle is taken after mapping to the view, so the head also points the right way in a
        // mirrored picture.
        const double a = std::atan2(y1 - y0, x1 - x0);
        const double head = std::max(10.0, width * 4);
        glBegin(GL_LINES);
        pen.vertex_view(x0, y0);
        pen.vertex_view(x1, y1);
        glEnd();
        glBegin(GL_TRIANGLES);
        pen.vertex_view(x1, y1);
        pen.vertex_view(x1 - head * std::cos(a - 0.45), y1 - head * std::sin(a - 0.45));
        pen.vertex_view(x1 - head * std::cos(a + 0.45), y1 - head * std::sin(a + 0.45));
        glEnd();
        break;
    }
    case DrawKind::Ellipse: {
        if (pts.size() < 2)
            break;
        // The two points are opposite corners of the box around the ellipse, in either order
        // thanks to fabs. The outline is computed in the picture and mapped point by point, in 72
        // steps of 5 degrees.
        const double cx = (pts[0].x + pts[1].x) / 2, cy = (pts[0].y + pts[1].y) / 2;
        const double rx = std::fabs(pts[1].x - pts[0].x) / 2, ry = std::fabs(pts[1].y - pts[0].y) / 2;
        glBegin(GL_LINE_LOOP);
        for (int i = 0; i < 72; ++i)
            pen.vertex({cx + rx * std::cos(i * kPi / 36), cy + ry * std::sin(i * kPi / 36)});
        glEnd();
        break;
    }
    case DrawKind::Marker: {
        double x, y;
        pen.view_of(pts[0], &x, &y);
        const double arm = std::max(6.0, width * 3);
        glBegin(GL_LINES);
        pen.vertex_view(x - arm, y - arm);
        pen.vertex_view(x + arm, y + arm);
        pen.vertex_view(x - arm, y + arm);
        pen.vertex_view(x + arm, y - arm);
        glEnd();
        break;
    }
    case DrawKind::Text: {
        double x, y;
        pen.view_of(pts[0], &x, &y);
        // For text the item's width is the letter height in picture pixels: 40 at scale 0.5 gives
        // size 20. The result stays between 8 and 96 view pixels.
        const int size = std::max(8, std::min(96, int(std::max(8.0, item.width) * pen.map.scale())));
        gl_font(FL_HELVETICA_BOLD, size);
        // Word by word: the GL text of some servers draws a space as nothing.
        double at = x;
        size_t start = 0;
        // Ends after the last word, when start becomes size + 1. Two spaces in a row give an empty
        // word, which only moves `at` on by one space.
        while (start <= item.text.size()) {
            size_t end = item.text.find(' ', start);
            if (end == std::string::npos)
                end = item.text.size();
            const std::string word = item.text.substr(start, end - start);
            if (!word.empty()) {
                // gl_draw takes the baseline, counted from the bottom. Going down by `size` hangs
                // the text below its point: y 100 in a view 600 high at size 20 puts the baseline
                // at 480.
                gl_draw(word.c_str(), int(at), int(pen.view_h - y - size));
                at += gl_width(word.c_str());
            }
            at += gl_width(" ");
            start = end + 1;
        }
        break;
    }
    }
    glLineWidth(1);
}

// A frame around what is chosen, in view pixels.
void chosen_box(const std::vector<PicturePoint>& pts, const ViewPen& pen, double margin)
{
    if (pts.empty())
        return;
    // Inverted limits, so that the first point replaces all four.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const PicturePoint& p : pts) {
        double x, y;
        pen.view_of(p, &x, &y);
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    glColor4d(1, 1, 1, 1);
    glEnable(GL_LINE_STIPPLE);
    // Dashes of four pixels on, four off.
    glLineStipple(1, 0xF0F0);
    glBegin(GL_LINE_LOOP);
    // The margin also gives a lone point a visible frame: with 14, a box 28 pixels wide.
    pen.vertex_view(x0 - margin, y0 - margin);
    pen.vertex_view(x1 + margin, y0 - margin);
    pen.vertex_view(x1 + margin, y1 + margin);
    pen.vertex_view(x0 - margin, y1 + margin);
    glEnd();
    glDisable(GL_LINE_STIPPLE);
}

// Draws the curve first, then the key squares, then the ticks, so that the ticks lie on top.
void draw_path(const MotionPath& path, int capture, const ViewPen& pen)
{
    colour(path.colour, 1);
    glLineWidth(2);
    glBegin(GL_LINE_STRIP);
    for (const PicturePoint& p : path_curve(path.keys))
        pen.vertex(p);
    glEnd();
    glLineWidth(1);
    for (const PicturePoint& k : path.keys) {  // the key positions: squares
        double x, y;
        pen.view_of(k, &x, &y);
        glBegin(GL_LINE_LOOP);
        pen.vertex_view(x - 6, y - 6);
        pen.vertex_view(x + 6, y - 6);
        pen.vertex_view(x + 6, y + 6);
        pen.vertex_view(x - 6, y + 6);
        glEnd();
    }
    const std::vector<PicturePoint> ticks = path_ticks(path);
    const int next = path_tick_of_capture(path, capture);
    for (size_t i = 0; i < ticks.size(); ++i) {
        double x, y;
        pen.view_of(ticks[i], &x, &y);
        // `next` is an index into the ticks; when it matches none of them, no tick stands out.
        if (int(i) == next) {
            colour(path.colour, 1);
            // The coloured disc is 2 pixels larger than the white one drawn over it, which leaves
            // a ring in the path's colour.
            disc(pen, x, y, kNextTickRadius + 2);
            glColor4d(1, 1, 1, 1);
            disc(pen, x, y, kNextTickRadius);
        } else {
            colour(path.colour, 1);
            disc(pen, x, y, kTickRadius);
        }
    }
}

void draw_layers(const std::vector<DrawLayer>& layers, const ViewPen& pen)
{
    // Painted in list order, so a later layer covers an earlier one.
    for (const DrawLayer& layer : layers) {
        if (!layer.visible)
            continue;
        for (const DrawItem& item : layer.items)
            draw_item(item, layer.opacity, pen);
    }
}

}  // namespace

// Scissored to the view, lines and blending as drawn.
struct OverlayState {
    OverlayState(int view_w, int view_h)
    {
        // The colour buffer group is saved because it holds the blend function, which changes
        // below.
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_COLOR_BUFFER_BIT |
                     GL_SCISSOR_BIT);
        // Shapes are drawn in plain colours; a texture left enabled by the caller would tint them.
        glDisable(GL_TEXTURE_2D);
        overlay_blend_function();
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, view_w, view_h);
    }
    ~OverlayState() { glPopAttrib(); }
};

void draw_plan_layers_and_paths(const PlanOverlay& overlay, const PictureMap& map, int view_w,
                                int view_h)
{
    if (overlay.plan == nullptr || (overlay.plan->layers.empty() && overlay.plan->paths.empty()))
        return;
    // Must be a named object: a temporary would restore the GL state at once, before anything is
    // drawn.
    const OverlayState state(view_w, view_h);
    const ViewPen pen{map, view_h};
    draw_layers(overlay.plan->layers, pen);
    for (const MotionPath& path : overlay.plan->paths)
        draw_path(path, overlay.capture, pen);
}

void draw_plan_sketches(const PlanOverlay& overlay, const PictureMap& map, int view_w, int view_h)
{
    if (overlay.plan == nullptr)
        return;
    const Plan& plan = *overlay.plan;
    // The -1 test comes before the cast, since a negative number cast to size_t becomes huge. An
    // index past the end, as after a removal, counts as nothing chosen.
    const bool item = overlay.chosen_layer >= 0 && size_t(overlay.chosen_layer) < plan.layers.size();
    const bool path = overlay.chosen_path >= 0 && size_t(overlay.chosen_path) < plan.paths.size();
    if (!item && !path && overlay.sketch == nullptr && overlay.sketch_path == nullptr)
        return;
    const OverlayState state(view_w, view_h);
    const ViewPen pen{map, view_h};
    if (item) {
        const DrawLayer& layer = plan.layers[size_t(overlay.chosen_layer)];
        // An item on a hidden layer gets no frame, as there would be nothing visible inside it.
        if (layer.visible && overlay.chosen_item >= 0 && size_t(overlay.chosen_item) < layer.items.size())
            chosen_box(layer.items[size_t(overlay.chosen_item)].points, pen, 8);
    }
    if (path)
        chosen_box(plan.paths[size_t(overlay.chosen_path)].keys, pen, 14);
    // Full layer opacity: a sketch is not in a layer here, so only its own opacity counts.
    if (overlay.sketch != nullptr)
        draw_item(*overlay.sketch, 1, pen);
    if (overlay.sketch_path != nullptr && !overlay.sketch_path->keys.empty())
        draw_path(*overlay.sketch_path, 0, pen);
}
