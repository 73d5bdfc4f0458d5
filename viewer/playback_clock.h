// Time and event processing as seen by the playback loop. Both go through
// replaceable functions so that a test can drive the loop with a fake clock
// and count its passes without real time passing.
#ifndef ZIVO_VIEWER_PLAYBACK_CLOCK_H
#define ZIVO_VIEWER_PLAYBACK_CLOCK_H

#include <cstdint>

using PlaybackClockFn = int64_t (*)();
using PlaybackEventsFn = void (*)();

// Microseconds of a monotonic wall clock (steady_clock by default).
int64_t playback_now_us();
// Lets the toolkit handle pending events without waiting (Fl::check by
// default). The loop calls it once per pass, right after asking for a redraw.
void playback_process_events();

// Install a replacement; null puts the default back.
void playback_set_clock(PlaybackClockFn now);
void playback_set_events(PlaybackEventsFn events);

#endif
