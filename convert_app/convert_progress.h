// The converter's progress on a terminal: one line on standard error,
// rewritten in place, in the manner of the ffmpeg command line, with the
// pictures read, the captures kept and the pictures written so far, the
// pictures read per second and, when the input tells its length, the time
// left. Reading and writing count on threads of their own; the line is
// written by one at a time.
#ifndef ZIVO_CONVERT_APP_CONVERT_PROGRESS_H
#define ZIVO_CONVERT_APP_CONVERT_PROGRESS_H

// From now on the counts are shown, ten times a second at most.
void progress_line_show();
// Shows the latest counts and ends the line, if one was shown, so that the
// messages that follow start on a line of their own.
void progress_line_end();
// The same, and no line is shown again until progress_line_resume: for the
// reader's console texts, written while the writer still counts.
void progress_line_pause();
void progress_line_resume();

#endif
