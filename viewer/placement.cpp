#include "viewer/placement.h"

double viewer_fit_scale(int frame_w, int frame_h, int view_w, int view_h)
{
    const double frame_aspect = static_cast<double>(frame_w) / frame_h;
    const double view_aspect = static_cast<double>(view_w) / view_h;
    if (frame_aspect > view_aspect)
        return static_cast<double>(view_w) / frame_w;
    return static_cast<double>(view_h) / frame_h;
}

ViewerPlacement viewer_mirrored(const ViewerPlacement& p, int frame_w, int frame_h,
                                bool mirror_x, bool mirror_y)
{
    ViewerPlacement m = p;
    if (mirror_x)
        m.raster_x = p.raster_x + static_cast<int>(frame_w * p.zoom + 0.5);
    if (mirror_y)
        m.raster_y = p.raster_y - static_cast<int>(frame_h * p.zoom + 0.5);
    return m;
}

ViewerPlacement viewer_placement(int view_w, int view_h, int frame_w, int frame_h,
                                 double scale)
{
    ViewerPlacement p;
    p.raster_x = static_cast<int>((view_w - frame_w * scale) * 0.5);
    // The raster position is the top edge of the area, not its top pixel row:
    // with zoom (s, -s) the frame's first row fills [y - s, y], so y = h puts
    // it on the view's top row and its last row lands on the area's bottom.
    p.raster_y = view_h - static_cast<int>((view_h - frame_h * scale) * 0.5);
    p.zoom = scale;
    return p;
}
