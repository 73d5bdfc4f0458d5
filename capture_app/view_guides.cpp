/*
 * Draws the guides chosen by a set of bits straight into the current GL context, masks first and
 * white lines after them. draw_view_guides tests the bits, gives mask the whole picture area for a
 * chosen frame shape, and builds the thirds, cross and safe areas from line and frame, which draw
 * in whatever colour is current. Nothing is kept between calls, so the guides have to be drawn
 * again over a redrawn picture.
 */
#include "capture_app/view_guides.h"

#include <FL/Enumerations.H>
#include <FL/gl.h>

#include <initializer_list>

namespace {

void line(double x0, double y0, double x1, double y1)
{
    glBegin(GL_LINES);
    glVertex2d(x0, y0);
    glVertex2d(x1, y1);
    glEnd();
}

void frame(double x0, double y0, double x1, double y1)
{
    glBegin(GL_LINE_LOOP);
    glVertex2d(x0, y0);
    glVertex2d(x1, y0);
    glVertex2d(x1, y1);
    glVertex2d(x0, y1);
    glEnd();
}

// Darkens the bands above and below a frame of `ratio` (width / height)
// centred in the picture; nothing when the picture is already that wide.
void mask(double ratio, int left, int bottom, int width, int height)
{
    // A 720 x 480 picture at 16:9 shows 405 rows, which leaves two bands of 37.5.
    const double shown = width / ratio;
    if (shown >= height)
        return;
    const double band = (height - shown) / 2;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4d(0, 0, 0, 1.0 - kGuideMaskLight);
    glRectd(left, bottom, left + width, bottom + band);
    glRectd(left, bottom + height - band, left + width, bottom + height);
    glDisable(GL_BLEND);
}

}  // namespace

void draw_view_guides(unsigned guides, int left, int bottom, int width, int height)
{
    if (guides == 0 || width <= 0 || height <= 0)
        return;
    // Pixel centres, so that one-pixel lines land on whole pixels.
    const double l = left + 0.5, b = bottom + 0.5;
    const double r = left + width - 0.5, t = bottom + height - 0.5;
    // Masks go first so that the lines stay full white over the bands. Where two masks overlap,
    // the picture keeps 0.25 x 0.25 of its light.
    if (guides & kGuideMask169)
        mask(16.0 / 9.0, left, bottom, width, height);
    if (guides & kGuideMask185)
        mask(1.85, left, bottom, width, height);
    if (guides & kGuideMask239)
        mask(2.39, left, bottom, width, height);
    gl_color(FL_WHITE);
    if (guides & kGuideThirds) {
        for (int i = 1; i <= 2; ++i) {
            // Cutting to a whole number and adding 0.5 returns to a pixel centre: with left 0 and
            // width 100, 33.33 becomes 33.5.
            const double x = int(left + width * i / 3.0) + 0.5;
            const double y = int(bottom + height * i / 3.0) + 0.5;
            line(x, b, x, t);
            line(l, y, r, y);
        }
    }
    if (guides & kGuideCentre) {
        const double cx = int(left + width / 2) + 0.5, cy = int(bottom + height / 2) + 0.5;
        const double arm = height / 20.0;
        line(cx - arm, cy, cx + arm, cy);
        line(cx, cy - arm, cx, cy + arm);
    }
    if (guides & kGuideSafe) {
        for (double margin : {0.05, 0.10}) {  // action safe, title safe
            const int mx = int(width * margin), my = int(height * margin);
            frame(l + mx, b + my, r - mx, t - my);
        }
    }
}
