// A point of the camera's picture, in its pixels: x to the right, y down
// from the top-left corner. Drawings and paths keep these, so that they
// stay on the same place of the scene however the view shows the picture.
#ifndef ZIVO_PLANNING_PICTURE_POINT_H
#define ZIVO_PLANNING_PICTURE_POINT_H

struct PicturePoint {
    double x = 0;
    double y = 0;
};

inline bool operator==(const PicturePoint& a, const PicturePoint& b)
{
    return a.x == b.x && a.y == b.y;
}

#endif
