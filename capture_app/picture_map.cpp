/*
 * Computes the offset and scale that take picture coordinates to view coordinates, for the whole
 * letterboxed picture or for an enlarged crop. Both functions start from the viewer's own
 * placement, whose vertical position counts from the bottom, and turn it to count from the top.
 */
#include "capture_app/picture_map.h"

#include "viewer/placement.h"

#include <algorithm>

PictureMap picture_map(int view_w, int view_h, int frame_w, int frame_h, double scale,
                       bool mirror_x, bool mirror_y)
{
    const ViewerPlacement p = viewer_placement(view_w, view_h, frame_w, frame_h, scale);
    const ViewerPlacement m = viewer_mirrored(p, frame_w, frame_h, mirror_x, mirror_y);
    PictureMap map;
    // The raster position is where the picture's first column and row
    // start; a mirrored picture starts from the opposite edge.
    map.ox = m.raster_x;
    map.sx = mirror_x ? -p.zoom : p.zoom;
    map.oy = view_h - m.raster_y;
    map.sy = mirror_y ? -p.zoom : p.zoom;
    return map;
}

PictureMap focus_map(int view_w, int view_h, int frame_w, int frame_h, double scale, int zoom,
                     int pointer_x, int pointer_y, int crop[4])
{
    const ViewerPlacement p = viewer_placement(view_w, view_h, frame_w, frame_h, scale);
    const int z = std::max(1, zoom);
    const double fx = (pointer_x - p.raster_x) / p.zoom;
    const double fy = (pointer_y - (view_h - p.raster_y)) / p.zoom;
    // Rounded up so that a partly visible column is included: a view 801 wide at zoom 2 needs 401
    // columns.
    const int cw = std::min(frame_w, (view_w + z - 1) / z);
    const int ch = std::min(frame_h, (view_h + z - 1) / z);
    // With the pointer at view x 100 over picture x 500 and zoom 2, the crop starts at 500 - 50 =
    // 450. The clamp keeps the crop inside the picture, so near an edge the pixel under the
    // pointer may shift.
    const int x0 = std::max(0, std::min(frame_w - cw, int(fx - pointer_x / double(z))));
    const int y0 = std::max(0, std::min(frame_h - ch, int(fy - pointer_y / double(z))));
    crop[0] = x0;
    crop[1] = y0;
    crop[2] = cw;
    crop[3] = ch;
    PictureMap map;
    map.sx = map.sy = z;
    map.ox = -x0 * double(z);
    map.oy = -y0 * double(z);
    return map;
}
