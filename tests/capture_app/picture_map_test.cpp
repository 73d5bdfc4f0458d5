// Picture coordinates to the view and back, as the viewer places the
// picture: letterboxed at any view size, mirrored, and in the focus check.
#include "capture_app/picture_map.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct MapCase {
    int view_w, view_h;
    bool mirror_x, mirror_y;
    PicturePoint picture;
    double x, y;  // where it lands in the view (from the top)
};

TEST(PictureMap, APicturePointLandsWhereTheViewerDrawsThatPixel)
{
    // A 640x480 picture: 720x480 leaves 40-pixel bands left and right;
    // 1020x742 scales it by 742/480 around the middle.
    const double s = 742.0 / 480;
    const int left = int((1020 - 640 * s) * 0.5);
    const MapCase cases[] = {
        {720, 480, false, false, {0, 0}, 40, 0},
        {720, 480, false, false, {100, 50}, 140, 50},
        {720, 480, true, false, {100, 50}, 580, 50},  // from the right edge
        {720, 480, false, true, {100, 50}, 140, 430},
        {720, 480, true, true, {640, 480}, 40, 0},
        {1020, 742, false, false, {200, 50}, left + 200 * s, 50 * s},
        {1020, 742, true, false, {200, 50}, left + int(640 * s + 0.5) - 200 * s, 50 * s},
    };
    for (const MapCase& c : cases) {
        const double scale = std::min(c.view_w / 640.0, c.view_h / 480.0);
        const PictureMap map = picture_map(c.view_w, c.view_h, 640, 480, scale, c.mirror_x, c.mirror_y);
        double x = 0, y = 0;
        map.to_view(c.picture, &x, &y);
        EXPECT_NEAR(x, c.x, 1e-9) << c.view_w << "x" << c.view_h << " " << c.mirror_x << c.mirror_y;
        EXPECT_NEAR(y, c.y, 1e-9) << c.view_w << "x" << c.view_h << " " << c.mirror_x << c.mirror_y;
    }
}

TEST(PictureMap, FocusCheckKeepsThePixelUnderThePointer)
{
    int crop[4];
    // 720x480 view, picture at 40,0 scale 1; pointer over picture (200,50).
    const PictureMap map = focus_map(720, 480, 640, 480, 1.0, 2, 240, 50, crop);
    EXPECT_EQ(crop[0], 80);
    EXPECT_EQ(crop[1], 25);
    EXPECT_EQ(crop[2], 360);
    EXPECT_EQ(crop[3], 240);
    double x = 0, y = 0;
    map.to_view({200, 50}, &x, &y);
    EXPECT_NEAR(x, 240, 1e-9);
    EXPECT_NEAR(y, 50, 1e-9);
    // Near the corner the crop stops at the picture's edge.
    focus_map(720, 480, 640, 480, 1.0, 2, 700, 470, crop);
    EXPECT_EQ(crop[0], 640 - 360);
    EXPECT_EQ(crop[1], 470 - 235);  // 235 rows above, within the picture
}

TEST(PictureMap, ViewToPictureUndoesPictureToView)
{
    std::mt19937 r(5);
    for (int i = 0; i < 500; ++i) {
        const int vw = 200 + int(r() % 1800), vh = 150 + int(r() % 1000);
        const int fw = 160 + int(r() % 1800), fh = 120 + int(r() % 1000);
        const double scale = std::min(double(vw) / fw, double(vh) / fh);
        int crop[4];
        const PictureMap map = r() % 3 == 0
                                   ? focus_map(vw, vh, fw, fh, scale, 1 + int(r() % 2), int(r() % vw),
                                               int(r() % vh), crop)
                                   : picture_map(vw, vh, fw, fh, scale, r() % 2, r() % 2);
        const PicturePoint p{double(r() % fw), double(r() % fh)};
        double x = 0, y = 0;
        map.to_view(p, &x, &y);
        const PicturePoint back = map.to_picture(x, y);
        EXPECT_NEAR(back.x, p.x, 1e-6);
        EXPECT_NEAR(back.y, p.y, 1e-6);
    }
}

}  // namespace
