// The live side of the viewer: camera pictures into live_frame, the camera
// filter and the captures it keeps, flicker, and capturing on request.
#include "viewer/image_viewer.h"

#include "capture/video_capture.h"
#include "hooks/host_hooks.h"
#include "plugins/plugin_host.h"
#include "texts/media_texts.h"
#include "viewer/playback_clock.h"

int64_t ImageViewer::clk_before = 0;

namespace {

// Captures the system makes last 3 hundredths of a second per real frame.
constexpr int kFrameTime = 3;
// A flicker phase lasts (1 - rate) x this many microseconds.
constexpr double kFlickerScaleUs = 500000.0;
// The camera start and a capture on request wait this long at most for a
// picture (a camera just opened needs a moment for its first one).
constexpr int kPictureWaitUs = 200000;

}  // namespace

// Camera start of initialize: live view when the camera gives a picture.
int ImageViewer::start_camera()
{
    // A camera that runs but is slow to give its first picture still means
    // live view: its pictures are shown as they come.
    const int waiting = video_waitframe(kPictureWaitUs);
    if (waiting == 0 || (waiting == 1 && video_getframe(live_frame) == 1)) {
        live = 1;
        calcule_c_scale();
        return 1;
    }
    video_stopReceive();
    calcule_c_scale();
    return 0;
}

// The live step of draw. False when no picture came: the draw ends there.
bool ImageViewer::live_step()
{
    // No new picture yet from a camera that still runs: the last one is
    // shown again rather than waiting for the camera's time-out.
    const int waiting = video_waitframe(live_wait_us);
    if (waiting == 0) {
        flick();
        return true;
    }
    if (waiting != 1 || video_getframe(live_frame) != 1) {
        setMessage(texts::tr(texts::camera_seems_off));
        live = 0;
        // Without a camera the flicker has nothing to alternate with; left
        // on, every draw would come back here and show nothing.
        flicker = 0;
        return false;
    }
    setMessage("");
    if (filter_on) {
        const int r = camfilter_exec(live_frame);
        if (r > 0) {
            auto* kept = new zivo::Frame(anim_list->width, anim_list->height);
            kept->StoreRGB(live_frame->GetData());
            imglist_insert(anim_list, imgnode_alloc(kept, kFrameTime, r));
        } else if (r == -1) {
            ui_setfilter(0);
        }
    }
    flick();
    return true;
}

void ImageViewer::flick()
{
    if (flicker == 0)
        return;
    const int64_t elapsed = playback_now_us() - clk_before;
    if (static_cast<double>(elapsed) > (1.0 - flicker_rate) * kFlickerScaleUs) {
        live = live == 0 ? 1 : 0;
        clk_before = playback_now_us();
    }
}

void ImageViewer::setModeViewer(int live_value, int flag, void (*notify)(bool, bool))
{
    live = live_value;
    if (live == 0)
        flicker = 0;
    if (notify != nullptr)
        notify(live != 0, flag != 0);
    invalidate();
    redraw();
}

void ImageViewer::insert_frame(int frame_time, int duration)
{
    if (anim_list == nullptr)
        return;  // not initialised
    if (video_waitframe(kPictureWaitUs) != 1)
        return;
    auto* frame = new zivo::Frame(anim_list->width, anim_list->height);
    if (video_getframe(frame) != 1) {
        delete frame;
        return;
    }
    if (filter_on)
        camfilter_exec(frame);
    // The host's idle refresh shows it.
    imglist_insert(anim_list, imgnode_alloc(frame, frame_time, duration));
}
