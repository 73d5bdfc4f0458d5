// Guides over the capture view, drawn over the picture and never into the
// files: rule of thirds, centre cross, the action and title safe areas (90 %
// and 80 % of the picture), and masks that darken the picture outside a
// 16:9, 1.85:1 or 2.39:1 frame.
#ifndef ZIVO_CAPTURE_APP_VIEW_GUIDES_H
#define ZIVO_CAPTURE_APP_VIEW_GUIDES_H

enum ViewGuide : unsigned {
    kGuideThirds = 1u << 0,
    kGuideCentre = 1u << 1,
    kGuideSafe = 1u << 2,
    kGuideMask169 = 1u << 3,
    kGuideMask185 = 1u << 4,
    kGuideMask239 = 1u << 5,
};
constexpr int kGuideCount = 6;
// Share of the picture a mask leaves: the masked bands keep this much of
// their light.
constexpr double kGuideMaskLight = 0.25;

// Draws the guides set in `guides` over the picture area whose lower-left
// corner is (left, bottom) in GL window coordinates, width x height pixels.
void draw_view_guides(unsigned guides, int left, int bottom, int width, int height);

#endif
