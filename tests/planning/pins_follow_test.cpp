// Pins follow their pictures through the take's changes.
#include "planning/pins_follow.h"

#include <gtest/gtest.h>

namespace {

// One change of the take: its picture names in order before and after, and the pins as capture
// numbers counted from 1. In abcde, pin 3 is on c.
struct Case {
    const char* what;
    std::vector<std::string> before, after;
    std::vector<int> pins_before, pins_after;
};

TEST(PinsFollow, PinsStayOnTheirPictures)
{
    const std::vector<std::string> abcde{"a", "b", "c", "d", "e"};
    // Expected pins keep the plan's order and are not sorted. When c moves to the front, pins 3
    // and 1 become 1 and 2, because c is now first and a second.
    const Case cases[] = {
        {"capture added at the end", abcde, {"a", "b", "c", "d", "e", "f"}, {2, 5}, {2, 5}},
        {"capture inserted before a pin", abcde, {"a", "x", "b", "c", "d", "e"}, {2, 5}, {3, 6}},
        {"capture deleted before a pin", abcde, {"a", "c", "d", "e"}, {3, 5}, {2, 4}},
        {"the pinned capture deleted", abcde, {"a", "b", "d", "e"}, {3, 5}, {4}},
        {"pinned capture moved", abcde, {"c", "a", "b", "d", "e"}, {3, 1}, {1, 2}},
        {"a file listed twice keeps its place", {"a", "b", "b", "c"}, {"a", "b", "c"}, {3}, {2}},
        {"second listing removed", {"a", "b", "b", "c"}, {"a", "b", "c"}, {2, 4}, {2, 3}},
        {"a pin past the end waits", {"a"}, {"x", "a"}, {1, 5}, {2, 5}},
        {"two pins on one picture become one", {"a", "b", "b"}, {"a", "b"}, {2, 3}, {2}},
    };
    for (const Case& c : cases) {
        Plan plan;
        // The opacity is there to show that a pin keeps its other data when its number changes.
        for (int n : c.pins_before)
            plan.pins.push_back(PinnedCapture{n, 0.25});
        const bool changed = plan_pins_follow(plan, c.before, c.after);
        std::vector<int> got;
        for (const PinnedCapture& pin : plan.pins) {
            got.push_back(pin.capture);
            EXPECT_EQ(pin.opacity, 0.25) << c.what;
        }
        EXPECT_EQ(got, c.pins_after) << c.what;
        // The return value must say whether the pins differ: false for the first case, where 2 and
        // 5 stay put.
        EXPECT_EQ(changed, got != c.pins_before) << c.what;
    }
}

}  // namespace
