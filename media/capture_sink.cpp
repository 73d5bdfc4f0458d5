/*
 * Implements the list sink through imglist calls and a memory check.
 */
#include "media/capture_sink.h"

#include "frames/memory.h"

bool ListSink::room_for_picture()
{
    // Three bytes a pixel; 3LL widens the product before int could overflow.
    return memory_allows(3LL * list_->width * list_->height);
}

bool ListSink::put(zivo::Frame* frame, int frame_time, int duration)
{
    imglist_insert(list_, imgnode_alloc(frame, frame_time, duration));
    return true;
}
