#include "capture_app/capture_viewer.h"

#include "capture/video_capture.h"

CaptureViewer::CaptureViewer(int x, int y, int w, int h) : ImageViewer(x, y, w, h) {}

void CaptureViewer::draw()
{
    const bool fetching = live != 0 || flicker != 0;
    if (fetching)
        go_to_capture_point();
    ImageViewer::draw();
    if (!fetching)
        return;
    // The live step turns both off when no picture came.
    if (live == 0 && flicker == 0)
        camera_lost = true;
    else
        ++live_pictures;
}

void CaptureViewer::go_to_capture_point()
{
    if (anim_list == nullptr)
        return;
    if (capture_point <= 0 || capture_point >= imglist_getTotalFrames(anim_list))
        imglist_go_to_end(anim_list);
    else if (imglist_getCurrentFnum(anim_list) != capture_point)
        imglist_go_to_frame(anim_list, capture_point);
}

void CaptureViewer::flush()
{
    if (drawing_)
        return;
    if ((live != 0 || flicker != 0) && !video_frameReady())
        return;  // the host asks again once a picture is there
    drawing_ = true;
    ImageViewer::flush();
    drawing_ = false;
    if (on_drawn != nullptr)
        on_drawn(on_drawn_data);
}
