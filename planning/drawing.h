// What the animator draws over the view, in the picture's pixels: freehand
// strokes, straight lines, arrows, ellipses, point markers and short texts,
// each with its colour, line width and opacity, in named layers that are
// shown or hidden and have an opacity of their own.
#ifndef ZIVO_PLANNING_DRAWING_H
#define ZIVO_PLANNING_DRAWING_H

#include "planning/picture_point.h"

#include <cstdint>
#include <string>
#include <vector>

enum class DrawKind { Freehand, Line, Arrow, Ellipse, Marker, Text };
constexpr int kDrawKindCount = 6;

struct DrawItem {
    DrawKind kind = DrawKind::Line;
    // Freehand: the stroke's points; Line, Arrow: from, to; Ellipse: two
    // corners of its box; Marker, Text: the one point (a text's top left).
    std::vector<PicturePoint> points;
    uint32_t colour = 0xff0000;  // 0xRRGGBB
    double width = 3;            // line width in picture pixels (a text's size)
    double opacity = 1;          // 0..1
    std::string text;            // Text only
};

struct DrawLayer {
    std::string name;
    bool visible = true;
    double opacity = 1;  // 0..1, times each item's own
    std::vector<DrawItem> items;
};

// Limits a plan file and the tools keep to.
constexpr int kDrawMaxLayers = 32;
constexpr int kDrawMaxItems = 5000;    // in one layer
constexpr int kDrawMaxPoints = 4000;   // in one item
constexpr size_t kDrawMaxText = 200;   // bytes of a text
constexpr double kDrawMaxWidth = 200;

// The word a plan file uses for each kind (free, line, arrow, ellipse,
// marker, text), and back.
const char* draw_kind_word(DrawKind kind);
bool draw_kind_from_word(const std::string& word, DrawKind* kind);
const char* draw_kind_name(DrawKind kind);  // Portuguese, for the window

// How far `p` is from what the item draws, in picture pixels (a text
// counts as the box its size gives it, `chars` characters wide).
double draw_item_distance(const DrawItem& item, PicturePoint p);

// The point count a kind needs: 1 (marker, text), 2 (line, arrow,
// ellipse), or at least 1 (freehand, any count).
bool draw_item_points_fit(DrawKind kind, size_t points);

#endif
