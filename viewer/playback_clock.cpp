/*
 * Holds the two function pointers through which the playback loop reads time and handles events.
 * They start at steady_clock and Fl::check, and a null passed to a setter restores that default,
 * so neither is null when called.
 */
#include "viewer/playback_clock.h"

#include <FL/Fl.H>

#include <chrono>

namespace {

int64_t steady_now_us()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void fltk_check()
{
    Fl::check();
}

PlaybackClockFn clock_fn = steady_now_us;
PlaybackEventsFn events_fn = fltk_check;

}  // namespace

int64_t playback_now_us()
{
    return clock_fn();
}

void playback_process_events()
{
    events_fn();
}

void playback_set_clock(PlaybackClockFn now)
{
    clock_fn = now != nullptr ? now : steady_now_us;
}

void playback_set_events(PlaybackEventsFn events)
{
    events_fn = events != nullptr ? events : fltk_check;
}
