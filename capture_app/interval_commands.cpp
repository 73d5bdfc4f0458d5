// Interval capture: a capture every N seconds, counted down in the status
// line and the view's corner; paused by a lost camera.
#include "capture_app/zivo_capture_ui.h"
#include "texts/capture_texts.h"


#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

// The steady clock does not jump when the computer's time is set, so the spacing of captures
// holds. Its zero point is arbitrary: only differences between two readings mean something.
double clock_seconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The countdown is written this often.
constexpr double kTickSeconds = 0.1;

}  // namespace

// Seconds of 0 or less and a negative count keep the values of the last interval. A count of 0 is
// a value of its own: no total, as the corner text shows.
void ZivoCaptureUI::start_interval(double seconds, int count)
{
    if (seconds > 0)
        interval_seconds_ = seconds;
    if (count >= 0)
        interval_count_ = count;
    interval_.start(clock_seconds(), interval_seconds_, interval_count_);
    std::printf("Interval %.3f s, %d captures\n", interval_seconds_, interval_count_);
    std::fflush(stdout);
    station_event(JsonValue::object()
                      .set("event", "interval_started")
                      .set("seconds", JsonValue::number(interval_seconds_))
                      .set("count", interval_count_));
    // Clears any hold left by an earlier interval, so the first tick can write the countdown at
    // once.
    interval_said_ = 0;
}

void ZivoCaptureUI::stop_interval()
{
    if (!interval_.running())
        return;
    interval_.stop();
    interval_ended();
}

// Shared by both endings, the stop command and the last capture taken. It reads the counts after
// the interval has stopped.
void ZivoCaptureUI::interval_ended()
{
    imgv->corner_text.clear();
    // A view showing a capture from memory does not redraw by itself, so the old countdown would
    // stay in its corner.
    imgv->redraw();
    const int taken = interval_.taken(), missed = interval_.missed();
    std::string text;
    if (missed > 0)
        text = texts::format(texts::interval_ended_some_missed, taken, missed);
    else if (taken == 1)
        text = texts::tr(texts::interval_ended_one);
    else
        text = texts::format(texts::interval_ended, taken);
    std::printf("Interval ended: %d taken, %d missed\n", taken, missed);
    std::fflush(stdout);
    station_event(JsonValue::object()
                      .set("event", "interval_stopped")
                      .set("taken", taken)
                      .set("missed", missed));
    show_status(text.c_str());
}

void ZivoCaptureUI::interval_tick()
{
    if (!interval_.running())
        return;
    const double now = clock_seconds();
    if (interval_.due(now, imgv->camera_lost)) {
        capture();
        // Counting this capture may complete the number asked for and stop the interval. The
        // return below then keeps the rest of the tick from putting back the corner text that
        // interval_ended has cleared.
        interval_.captured();
        if (!interval_.running()) {
            interval_ended();
            return;
        }
    }
    if (const int missed = interval_.take_resumed()) {
        std::printf("Interval resumed: %d missed\n", missed);
        std::fflush(stdout);
        show_status(texts::format(missed == 1 ? texts::interval_resumed_one_missed
                                              : texts::interval_resumed_missed,
                                  missed)
                        .c_str());
        // A time in the future makes the difference below negative: resumed at 100 s, this is 102,
        // and the countdown stays silent until 102.1 s.
        interval_said_ = now + 2;  // said for a while before the countdown
    }
    if (now - interval_said_ < kTickSeconds)
        return;
    interval_said_ = now;
    show_ticking(interval_.text(now));
    std::string text;
    if (interval_.paused()) {
        text = texts::tr(texts::interval_paused_corner);
    } else {
        char corner[48];
        std::snprintf(corner, sizeof corner, "%d/%d %.1f s", interval_.taken(), interval_.count(),
                      interval_.next_in(now));
        text = corner;
        // Without a total, the part from the slash to the space is cut out: "3/0 4.5 s" becomes "3
        // 4.5 s".
        if (interval_.count() == 0)
            text = text.substr(0, text.find('/')) + text.substr(text.find(' '));
        const size_t dot = text.find('.');
        // The seconds are shown with a decimal comma: "3/10 4.5 s" becomes "3/10 4,5 s".
        if (dot != std::string::npos)
            text[dot] = ',';
    }
    // Ticks that give the same text, as during a pause, cost no redraw.
    if (text != imgv->corner_text) {
        imgv->corner_text = text;
        if (imgv->live == 0)
            imgv->redraw();  // the live view redraws on every picture
    }
}
