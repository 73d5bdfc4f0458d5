// Interval capture: a capture every `period` seconds (0.5 s to an hour) for
// `count` captures, or until stopped (count 0). The first is taken at once,
// the others on the schedule start + k × period, so that a late one does
// not push the next ones back. While the camera is lost the schedule's slots
// pass uncaptured and are counted as missed; the camera back, the next
// slot captures again. Missed slots do not count toward `count`. The clock
// is the caller's: the window passes its own, the tests a fake one.
#ifndef ZIVO_STATION_INTERVAL_CAPTURE_H
#define ZIVO_STATION_INTERVAL_CAPTURE_H

#include <string>

constexpr double kIntervalMinSeconds = 0.5;
constexpr double kIntervalMaxSeconds = 3600;

class IntervalCapture {
public:
    void start(double now, double period, int count);
    void stop() { running_ = false; }
    bool running() const { return running_; }

    // Whether a capture is due at `now` (true at most once per slot).
    // `camera_lost`: the slots passing are missed instead; the first call
    // with the camera back reports them through take_resumed().
    bool due(double now, bool camera_lost);
    // The capture due was made: when it was the last, the interval ends.
    void captured();

    double next_in(double now) const;  // seconds to the next slot
    int taken() const { return taken_; }
    int count() const { return count_; }
    double period() const { return period_; }
    int missed() const { return missed_; }
    bool paused() const { return paused_; }
    // Slots missed during the pause that just ended (0 when none ended).
    int take_resumed();

    // The status line's words: "Intervalo: 3 de 5, próxima em 0,7 s".
    std::string text(double now) const;

private:
    bool running_ = false;
    double start_ = 0, period_ = 1;
    int count_ = 0;
    long slot_ = 0;  // the next slot's number
    int taken_ = 0;
    int missed_ = 0;
    int missed_in_pause_ = 0;
    bool paused_ = false;
    int resumed_ = -1;  // missed slots to report, or -1
};

#endif
