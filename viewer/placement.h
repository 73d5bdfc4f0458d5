// Where a frame goes in the view: scaled to fit with its aspect ratio kept,
// centred, drawn from its top row downwards.
#ifndef ZIVO_VIEWER_PLACEMENT_H
#define ZIVO_VIEWER_PLACEMENT_H

struct ViewerPlacement {
    int raster_x;  // left edge of the letterboxed area, view pixels from the left
    int raster_y;  // top edge of the area, view pixels from the bottom (GL y up)
    double zoom;   // frames are drawn with pixel zoom (zoom, -zoom)
};

// Scale that fits a frame_w x frame_h frame into a view_w x view_h view,
// touching two opposite edges; a tie scales by height.
double viewer_fit_scale(int frame_w, int frame_h, int view_w, int view_h);

// Raster position and zoom for a frame of frame_w x frame_h at `scale` in
// the view, under an orthographic projection of 0..view_w by 0..view_h.
ViewerPlacement viewer_placement(int view_w, int view_h, int frame_w, int frame_h,
                                 double scale);

// The same area drawn mirrored: the raster position moves to the opposite
// edge, from which the frame is drawn with the zoom's sign turned.
ViewerPlacement viewer_mirrored(const ViewerPlacement& p, int frame_w, int frame_h,
                                bool mirror_x, bool mirror_y);

#endif
