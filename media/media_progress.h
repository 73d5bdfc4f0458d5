// Counts of the pictures an import or export has handled so far, for a
// program that shows progress (the converter, on a terminal). The readers
// and writers count, possibly on threads of their own (the converter reads
// on one and writes on another); nothing else happens unless a listener is
// installed.
#ifndef ZIVO_MEDIA_MEDIA_PROGRESS_H
#define ZIVO_MEDIA_MEDIA_PROGRESS_H

struct MediaProgress {
    long pictures_read = 0;      // pictures decoded or JPEG files read
    long captures_kept = 0;      // captures put into an animation
    long pictures_written = 0;   // real frames encoded or JPEG files written
    long pictures_expected = 0;  // pictures the input holds; 0 when not known
};

// Called after every count with the totals so far, on the thread that
// counted; null: nobody listens.
using MediaProgressListener = void (*)(const MediaProgress&);
void media_progress_listen(MediaProgressListener listener);

// The counts so far.
MediaProgress media_progress();

// How many pictures the input holds, where it tells (0: not known).
void media_progress_expect(long pictures);

void media_progress_picture_read();
void media_progress_capture_kept();
void media_progress_picture_written();

#endif
