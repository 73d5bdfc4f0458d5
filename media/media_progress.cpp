#include "media/media_progress.h"

namespace {

MediaProgress counts;
MediaProgressListener listener = nullptr;

void tell()
{
    if (listener != nullptr)
        listener(counts);
}

}  // namespace

void media_progress_listen(MediaProgressListener l)
{
    listener = l;
}

const MediaProgress& media_progress()
{
    return counts;
}

void media_progress_picture_read()
{
    counts.pictures_read++;
    tell();
}

void media_progress_capture_kept()
{
    counts.captures_kept++;
    tell();
}

void media_progress_picture_written()
{
    counts.pictures_written++;
    tell();
}
