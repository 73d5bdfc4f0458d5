// The converter's progress on a terminal: one line on standard error,
// rewritten in place, in the manner of the ffmpeg command line, with the
// pictures read, the captures kept and the pictures written so far.
#ifndef ZIVO_CONVERT_APP_CONVERT_PROGRESS_H
#define ZIVO_CONVERT_APP_CONVERT_PROGRESS_H

// From now on the counts are shown, ten times a second at most.
void progress_line_show();
// Shows the latest counts and ends the line, if one was shown, so that the
// messages that follow start on a line of their own.
void progress_line_end();

#endif
