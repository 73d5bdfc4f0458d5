// Counts of the pictures an import or export has handled so far, for a
// program that shows progress (the converter, on a terminal). The readers
// and writers count; nothing else happens unless a listener is installed.
#ifndef ZIVO_MEDIA_MEDIA_PROGRESS_H
#define ZIVO_MEDIA_MEDIA_PROGRESS_H

struct MediaProgress {
    long pictures_read = 0;     // pictures decoded or JPEG files read
    long captures_kept = 0;     // captures put into an animation
    long pictures_written = 0;  // real frames encoded or JPEG files written
};

// Called after every count with the totals so far; null: nobody listens.
using MediaProgressListener = void (*)(const MediaProgress&);
void media_progress_listen(MediaProgressListener listener);

const MediaProgress& media_progress();

void media_progress_picture_read();
void media_progress_capture_kept();
void media_progress_picture_written();

#endif
