#include "capture_app/capture_viewer.h"

#include "capture/video_capture.h"

CaptureViewer::CaptureViewer(int x, int y, int w, int h) : ImageViewer(x, y, w, h) {}

void CaptureViewer::draw()
{
    const bool fetching = live != 0 || flicker != 0;
    if (fetching && anim_list != nullptr)
        imglist_go_to_end(anim_list);
    ImageViewer::draw();
    if (!fetching)
        return;
    // The live step turns both off when no picture came.
    if (live == 0 && flicker == 0)
        camera_lost = true;
    else
        ++live_pictures;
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
