// SIGTERM as a request to quit: the handler only notes it, and the window's
// idle pass quits as Ctrl+Q does, so that the threads end in order.
#ifndef ZIVO_CAPTURE_APP_QUIT_SIGNAL_H
#define ZIVO_CAPTURE_APP_QUIT_SIGNAL_H

void quit_signal_watch();
bool quit_signal_received();

#endif
