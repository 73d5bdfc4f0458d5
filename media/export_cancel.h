// Giving up the export that runs: the writers look at the request before
// every picture and, when it is there, stop and leave nothing they wrote
// (as on any failure). Asked from another thread (a window's Cancelar) or a
// signal handler; one export at a time.
#ifndef ZIVO_MEDIA_EXPORT_CANCEL_H
#define ZIVO_MEDIA_EXPORT_CANCEL_H

// Async-signal-safe.
void export_cancel_request();
// Before an export starts.
void export_cancel_clear();
bool export_cancel_requested();

#endif
