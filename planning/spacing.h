// Where each capture of a movement lies between its start and its end: the
// share of the path's length covered at capture i of `count` (i from 0, the
// start, to count - 1, the end). Even steps, slow out of the start (ease
// in), slow into the end (ease out), slow at both (ease in and out), or a
// chart of the animator's own, one share per capture.
#ifndef ZIVO_PLANNING_SPACING_H
#define ZIVO_PLANNING_SPACING_H

#include <string>
#include <vector>

enum class Spacing { Even, EaseIn, EaseOut, EaseInOut, Chart };
constexpr int kSpacingCount = 5;

// With t = i / (count - 1):
//   Even       t
//   EaseIn     1 - cos(t * pi / 2)
//   EaseOut    sin(t * pi / 2)
//   EaseInOut  (1 - cos(t * pi)) / 2
//   Chart      chart[i], clamped to 0..1; the even share where the chart
//              has no entry for i.
// A movement of one capture stays at its start (0). i outside 0..count-1
// is clamped to it.
double spacing_share(Spacing spacing, int i, int count, const std::vector<double>& chart);

// The word a plan file uses for each (even, in, out, inout, chart), and back:
// false for a word that is none of them.
const char* spacing_word(Spacing spacing);
bool spacing_from_word(const std::string& word, Spacing* spacing);
// The Portuguese name the window shows.
const char* spacing_name(Spacing spacing);

#endif
