/*
 * Drives IntervalCapture with invented times in place of a clock, so schedules of many seconds are
 * checked at once. The first two tests go through run(), which polls due() and answers each true
 * with captured(); the other two call due() themselves to pick exact moments. Whether the camera
 * is lost goes in as due()'s second argument, and the counts, countdown and status text are read
 * back afterwards.
 */
#include "station/interval_capture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The times (on a fake clock polled every 10 ms) at which captures were due.
std::vector<double> run(IntervalCapture& ic, double from, double to,
                        bool (*lost)(double) = [](double) { return false; })
{
    std::vector<double> at;
    // The 1e-9 allows for rounding in the repeated 0.01, so the poll at `to` still happens. A met
    // count ends the loop early through running().
    for (double t = from; t <= to + 1e-9 && ic.running(); t += 0.01) {
        if (ic.due(t, lost(t))) {
            at.push_back(t);
            ic.captured();
        }
    }
    return at;
}

TEST(IntervalCapture, FiveAtOneSecondOnTheSchedule)
{
    IntervalCapture ic;
    ic.start(100, 1, 5);
    const std::vector<double> at = run(ic, 100, 120);
    ASSERT_EQ(at.size(), 5u);
    for (size_t i = 0; i < at.size(); ++i)
        EXPECT_NEAR(at[i], 100 + double(i), 0.011) << i;
    EXPECT_FALSE(ic.running());
    EXPECT_EQ(ic.taken(), 5);
    EXPECT_EQ(ic.missed(), 0);
}

TEST(IntervalCapture, ALostCameraPausesAndTheMissedAreCounted)
{
    IntervalCapture ic;
    ic.start(0, 1, 5);
    // Lost from 1.5 s to 4.2 s: the slots at 2, 3 and 4 are missed.
    const std::vector<double> at = run(ic, 0, 30, [](double t) { return t > 1.5 && t < 4.2; });
    ASSERT_EQ(at.size(), 5u);
    EXPECT_NEAR(at[0], 0, 0.011);
    EXPECT_NEAR(at[1], 1, 0.011);
    EXPECT_NEAR(at[2], 5, 0.011);  // the next slot after the camera came back
    EXPECT_NEAR(at[4], 7, 0.011);
    EXPECT_EQ(ic.missed(), 3);
    // take_resumed() hands over the count once: the second call gives 0.
    EXPECT_EQ(ic.take_resumed(), 3);
    EXPECT_EQ(ic.take_resumed(), 0);
}

TEST(IntervalCapture, ALateCheckTakesOneAndKeepsTheSchedule)
{
    IntervalCapture ic;
    ic.start(0, 2, 0);
    EXPECT_TRUE(ic.due(0, false));
    ic.captured();
    EXPECT_FALSE(ic.due(1.9, false));
    EXPECT_TRUE(ic.due(7.5, false));  // slots 2, 4, 6 passed unseen: one capture
    ic.captured();
    EXPECT_FALSE(ic.due(7.9, false));
    // Slots stay on the grid of the start: 8, not 7.5 + 2 = 9.5.
    EXPECT_TRUE(ic.due(8.0, false));
    ic.captured();
    EXPECT_TRUE(ic.running());  // count 0: until stopped
    EXPECT_NEAR(ic.next_in(8.5), 1.5, 1e-9);
    ic.stop();
    EXPECT_FALSE(ic.due(100, false));
}

TEST(IntervalCapture, TheStatusLineSaysTheCountdown)
{
    IntervalCapture ic;
    ic.start(0, 90, 5);
    ic.due(0, false);
    ic.captured();
    // 89.5 s remain and the text says 1 min 29 s: whole seconds are cut, not rounded.
    EXPECT_EQ(ic.text(0.5), "Intervalo: 1 de 5, próxima em 1 min 29 s (uma tecla para)");
    EXPECT_EQ(ic.text(89.3), "Intervalo: 1 de 5, próxima em 0,7 s (uma tecla para)");
    // The slot at 90 passes while the camera is lost, hence the 1 missed.
    ic.due(95, true);
    EXPECT_EQ(ic.text(95), "Intervalo pausado: câmera desligada (1 perdidas)");
}

}  // namespace
