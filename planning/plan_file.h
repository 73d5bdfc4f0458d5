// The plan's file in the take folder, `plan.txt`: UTF-8 text, one record a
// line, numbers in the C locale, picture coordinates in pixels.
//
//   zivo-plan 1
//   layer VISIBLE OPACITY NAME...
//   item KIND RRGGBB WIDTH OPACITY N X1 Y1 ... XN YN [TEXT...]
//   path RRGGBB CAPTURES SPACING FIRST_CAPTURE N X1 Y1 ... XN YN [chart S1 ... SC]
//   pin CAPTURE OPACITY
//
// An item belongs to the layer line above it (an item before any layer
// line is refused). KIND is free, line, arrow, ellipse, marker or text;
// SPACING even, in, out, inout or chart; VISIBLE 0 or 1; opacities 0..1.
// NAME and TEXT run to the end of the line. Lines starting with # and
// empty lines are skipped.
//
// Read strictly: the file must be a regular file of at most
// kPlanFileMaxBytes, its first line the header; every other line that does
// not read whole (unknown record, a number out of its range, points the
// kind does not take, past a limit) is skipped and said, with its number
// and reason, and the rest is kept.
#ifndef ZIVO_PLANNING_PLAN_FILE_H
#define ZIVO_PLANNING_PLAN_FILE_H

#include "planning/plan.h"

#include <string>
#include <vector>

constexpr const char* kPlanFileName = "plan.txt";
constexpr long kPlanFileMaxBytes = 8L << 20;
// Picture coordinates are kept within this far of the picture's origin.
constexpr double kPlanMaxCoordinate = 100000;

std::string plan_to_text(const Plan& plan);

// Reads `text` into `plan` (emptied first). The lines skipped and why, in
// Portuguese, go to `problems`. False when the text is not a plan at all
// (no header): `plan` stays empty.
bool plan_from_text(const std::string& text, Plan* plan, std::vector<std::string>* problems);

enum class PlanRead { Read, Missing, Refused };
// Reads the file at `path`. Missing: no file (an empty plan). Refused: not
// a regular file, too large, unreadable or not a plan (said in `problems`,
// an empty plan). Read: `plan` holds what read, `problems` the lines skipped.
PlanRead plan_read_file(const std::string& path, Plan* plan, std::vector<std::string>* problems);

// Writes the plan crash-safely (a synced temporary file renamed over it):
// 0, or the errno, the old file as it was.
int plan_write_file(const std::string& path, const Plan& plan);

#endif
