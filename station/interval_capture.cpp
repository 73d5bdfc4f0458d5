/*
 * Decides when the next timed picture is due, on a fixed schedule of slots at start_ + slot_ *
 * period_, so delays do not add up. The caller passes the time to due() and reports each picture
 * with captured(), which alone counts it and ends a limited run. Slots that pass while the camera
 * is lost are counted as missed.
 */
#include "station/interval_capture.h"

#include "texts/station_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Slot 0 is `now`, so the first picture is due at once. A count of 0 or less means no limit.
void IntervalCapture::start(double now, double period, int count)
{
    running_ = true;
    start_ = now;
    period_ = std::max(kIntervalMinSeconds, std::min(kIntervalMaxSeconds, period));
    count_ = std::max(0, count);
    slot_ = 0;
    taken_ = 0;
    missed_ = 0;
    missed_in_pause_ = 0;
    paused_ = false;
    resumed_ = -1;
}

// With start 100 and period 5, a call at 117 after the first picture sets slot_ to floor(17 / 5) +
// 1 = 4, so the next is due at 120.
bool IntervalCapture::due(double now, bool camera_lost)
{
    if (!running_)
        return false;
    const double slot_time = start_ + double(slot_) * period_;
    if (camera_lost) {
        if (!paused_) {
            paused_ = true;
            missed_in_pause_ = 0;
        }
        // Every slot that passes while the camera is away is missed.
        while (start_ + double(slot_) * period_ <= now) {
            ++slot_;
            ++missed_;
            ++missed_in_pause_;
        }
        return false;
    }
    if (paused_) {
        paused_ = false;
        resumed_ = missed_in_pause_;
    }
    if (now < slot_time)
        return false;
    // Slots that passed while nobody asked (a long draw) are skipped: one
    // capture for now, the next on the schedule.
    slot_ = long(std::floor((now - start_) / period_)) + 1;
    return true;
}

void IntervalCapture::captured()
{
    ++taken_;
    if (count_ > 0 && taken_ >= count_)
        running_ = false;
}

double IntervalCapture::next_in(double now) const
{
    return std::max(0.0, start_ + double(slot_) * period_ - now);
}

// Hands over the missed count of the last pause once; then 0 until another pause ends.
int IntervalCapture::take_resumed()
{
    const int r = resumed_ < 0 ? 0 : resumed_;
    resumed_ = -1;
    return r;
}

std::string IntervalCapture::text(double now) const
{
    const double left = next_in(now);
    std::string w;
    // 75.4 seconds left gives 1 and "15".
    if (left >= 60) {
        char seconds[8];
        std::snprintf(seconds, sizeof seconds, "%02d", int(left) % 60);
        w = texts::format(texts::interval_wait_minutes, int(left) / 60, seconds);
    } else {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", left);
        if (char* dot = std::strchr(seconds, '.'))
            *dot = ',';
        w = texts::format(texts::seconds, seconds);
    }
    if (paused_)
        return texts::format(texts::interval_paused, missed_);
    if (count_ > 0)
        return texts::format(texts::interval_counting, taken_, count_, w);
    return texts::format(texts::interval_running, taken_, w);
}
