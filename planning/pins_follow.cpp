#include "planning/pins_follow.h"

#include <algorithm>

bool plan_pins_follow(Plan& plan, const std::vector<std::string>& before,
                      const std::vector<std::string>& after)
{
    if (before == after)
        return false;
    bool changed = false;
    std::vector<PinnedCapture> kept;
    for (PinnedCapture pin : plan.pins) {
        if (pin.capture < 1 || size_t(pin.capture) > before.size()) {
            kept.push_back(pin);  // no picture yet: nothing to follow
            continue;
        }
        const std::string& file = before[size_t(pin.capture) - 1];
        const long nth = std::count(before.begin(), before.begin() + (pin.capture - 1), file);
        // Its occurrence of the file, or the last one left when fewer are.
        int found = 0, last = 0;
        for (size_t i = 0, seen = 0; i < after.size() && found == 0; ++i) {
            if (after[i] != file)
                continue;
            last = int(i) + 1;
            if (long(seen++) == nth)
                found = last;
        }
        if (found == 0)
            found = last;
        if (found == 0) {
            changed = true;  // its picture left the take
            continue;
        }
        changed = changed || found != pin.capture;
        pin.capture = found;
        // Two pins on one capture are one.
        if (std::none_of(kept.begin(), kept.end(),
                         [&](const PinnedCapture& k) { return k.capture == found; }))
            kept.push_back(pin);
        else
            changed = true;
    }
    plan.pins = std::move(kept);
    return changed;
}
