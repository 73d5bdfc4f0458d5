// The view's own record of when each picture of a playback was shown, for
// measuring it against the sound heard: with ZIVO_PICTURE_LOG naming a
// file, every picture drawn while playing is noted in memory (monotonic
// clock, microseconds), and the notes are appended to the file when
// playback ends, one line each: "TIME_US REAL_FRAME CAPTURE".
#ifndef ZIVO_VIEWER_PICTURE_LOG_H
#define ZIVO_VIEWER_PICTURE_LOG_H

#include <cstdint>

bool picture_log_on();
// A picture that begins on real frame `real_frame` (from 0), capture
// `capture` (from 1), has just been drawn.
void picture_log_shown(int64_t real_frame, int capture);
void picture_log_flush();

#endif
