// Playback by time: a busy loop that advances the current capture when the
// clock passes its end time, redrawing and processing events on every pass.
#include "viewer/image_viewer.h"

#include "viewer/playback_clock.h"

namespace {

// Node times count hundredths of a second with the frame time of 3 that
// every capture gets for one real frame; the films are written at
// `frame_rate` real frames a second (30: 1/30 s, not 30 ms, a frame), and
// playback keeps to the film's timing. The clock counts microseconds.
constexpr int64_t kNodeTimePerRealFrame = 3;

int64_t end_us(const ImgNode* node, int frame_rate)
{
    return static_cast<int64_t>(node->end_time) * 1000000 /
           (kNodeTimePerRealFrame * (frame_rate > 0 ? frame_rate : 30));
}

// Start time that puts `node` on screen from now for its own duration.
int64_t start_time_for(const ImgNode* node, int frame_rate)
{
    int64_t start = playback_now_us();
    if (node->prev != nullptr)
        start -= end_us(node->prev, frame_rate);
    return start;
}

// How a loop ends and starts again. play() runs to the end of the list and
// restarts from the first node; playInRange() also ends on `last` and
// restarts from `first`.
struct PlayRange {
    bool ranged;
    int first;
    int last;
};

bool at_end(const PlayRange& range, const ImgNode* node)
{
    return node->next == nullptr || (range.ranged && node->fnum == range.last);
}

bool has_current(const ImageViewer& viewer)
{
    return viewer.anim_list != nullptr && viewer.anim_list->current != nullptr;
}

// The loop shared by play() and playInRange(). The list and its current node
// are read afresh on every pass: nested callbacks may move, refill or
// replace them.
void run_playback(ImageViewer& viewer, const PlayRange& range)
{
    if (!has_current(viewer))
        return;
    int64_t start = start_time_for(viewer.anim_list->current, viewer.frame_rate);

    while (viewer.playing == 1 && has_current(viewer)) {
        ImgList* list = viewer.anim_list;
        // Catch up: captures whose time has passed are skipped, not shown late.
        for (;;) {
            const int64_t elapsed = playback_now_us() - start;
            ImgNode* node = list->current;
            if (end_us(node, viewer.frame_rate) > elapsed)
                break;
            if (!at_end(range, node)) {
                imglist_step_foward(list);
                continue;
            }
            if (!viewer.loop) {
                viewer.playing = 0;
            } else if (!range.ranged) {
                imglist_rew(list);
                start = playback_now_us();
            } else {
                imglist_go_to_frame(list, range.first);
                if (list->current != nullptr)
                    start = start_time_for(list->current, viewer.frame_rate);
            }
            break;
        }
        viewer.redraw();
        playback_process_events();
    }
}

}  // namespace

void ImageViewer::play()
{
    playing = 1;
    run_playback(*this, PlayRange{false, 0, 0});
    playing = 0;
}

void ImageViewer::stop()
{
    playing = 0;
}

void ImageViewer::playInRange(int first, int last)
{
    playing = 1;
    if (anim_list != nullptr)
        imglist_go_to_frame(anim_list, first);
    run_playback(*this, PlayRange{true, first, last});
    playing = 0;
}
