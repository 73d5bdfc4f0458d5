// The capture program's host hooks show what shared code says in its
// window: setMessage in the status line, ui_message in message boxes,
// ui_choice as a question; ui_setfilter switches the camera filter.
#ifndef ZIVO_CAPTURE_APP_CAPTURE_HOOKS_H
#define ZIVO_CAPTURE_APP_CAPTURE_HOOKS_H

class ZivoCaptureUI;

void capture_hooks_attach(ZivoCaptureUI* ui);

#endif
