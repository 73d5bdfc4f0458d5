// Pinned captures are kept by number; when the take's list changes (a
// capture inserted, deleted or moved, a change undone) they follow their
// pictures.
#ifndef ZIVO_PLANNING_PINS_FOLLOW_H
#define ZIVO_PLANNING_PINS_FOLLOW_H

#include "planning/plan.h"

#include <string>
#include <vector>

// `before` and `after` are the take's files in order, before and after the
// change. A pin stays on its file (on the same occurrence of it, counted
// from the first, when a file is listed more than once, or the last one
// left); a pin whose picture left the take goes. True when any pin changed.
bool plan_pins_follow(Plan& plan, const std::vector<std::string>& before,
                      const std::vector<std::string>& after);

#endif
