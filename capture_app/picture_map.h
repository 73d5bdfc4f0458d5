// Where a pixel of the camera's picture is in the view, and back: the
// letterboxed picture, mirrored or not, or the focus check's crop of it
// shown at 100 % or 200 %. Drawings keep picture coordinates and go
// through this both ways, so they stay on the scene whatever the view does.
#ifndef ZIVO_CAPTURE_APP_PICTURE_MAP_H
#define ZIVO_CAPTURE_APP_PICTURE_MAP_H

#include "planning/picture_point.h"

// view x = ox + sx * picture x; view y (from the top) = oy + sy * picture y.
struct PictureMap {
    double ox = 0, oy = 0, sx = 1, sy = 1;

    void to_view(PicturePoint p, double* x, double* y_top) const
    {
        *x = ox + sx * p.x;
        *y_top = oy + sy * p.y;
    }
    PicturePoint to_picture(double x, double y_top) const
    {
        return {(x - ox) / sx, (y_top - oy) / sy};
    }
    double scale() const { return sx < 0 ? -sx : sx; }
};

// The picture frame_w x frame_h letterboxed at `scale` into the view, as
// the viewer draws it (mirrored left-right and up-down when asked).
PictureMap picture_map(int view_w, int view_h, int frame_w, int frame_h, double scale,
                       bool mirror_x, bool mirror_y);

// The focus check: the part of the picture shown at `zoom` (1 or 2) from
// the view's top-left corner, chosen so the picture's pixel under the
// pointer stays under it. `crop` gets that part (x, y, width, height).
PictureMap focus_map(int view_w, int view_h, int frame_w, int frame_h, double scale, int zoom,
                     int pointer_x, int pointer_y, int crop[4]);

#endif
