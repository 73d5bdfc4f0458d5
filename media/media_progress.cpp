/*
 * Keeps the totals in process-wide atomics, so threads can count without a lock, and hands a
 * snapshot to the listener after each picture counted.
 */
#include "media/media_progress.h"

#include <atomic>

namespace {

std::atomic<long> read_count{0};
std::atomic<long> kept_count{0};
std::atomic<long> written_count{0};
std::atomic<long> expected_count{0};
std::atomic<MediaProgressListener> listener{nullptr};

void tell()
{
    // Loaded once, so a listener removed between the test and the call cannot become a null call.
    if (MediaProgressListener l = listener.load())
        l(media_progress());
}

}  // namespace

void media_progress_listen(MediaProgressListener l)
{
    listener = l;
}

MediaProgress media_progress()
{
    // Four separate loads: while other threads count, they may be from slightly different moments.
    MediaProgress p;
    p.pictures_read = read_count;
    p.captures_kept = kept_count;
    p.pictures_written = written_count;
    p.pictures_expected = expected_count;
    return p;
}

void media_progress_expect(long pictures)
{
    expected_count = pictures > 0 ? pictures : 0;
}

void media_progress_picture_read()
{
    read_count++;
    tell();
}

void media_progress_capture_kept()
{
    kept_count++;
    tell();
}

void media_progress_picture_written()
{
    written_count++;
    tell();
}
