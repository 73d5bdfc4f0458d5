// Playback by time: a busy loop that advances the current capture when the
// clock passes its end time, redrawing when it does and processing events
// on every pass.
// With a sound heard, its clock is the time: the picture shown is the one
// the sound is at, and pictures whose time has passed are dropped.
#include "viewer/image_viewer.h"

#include "viewer/picture_log.h"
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

// The real frame `node` begins on.
int64_t first_real_frame(const ImgNode* node)
{
    return node->prev != nullptr ? node->prev->end_time / kNodeTimePerRealFrame : 0;
}

// The film's time during playback: the sound's while it is heard, else the
// wall clock's from `start`. A sound that stops being heard hands over to
// the wall clock where it was.
class FilmClock {
public:
    FilmClock(ImageViewer& viewer) : viewer_(viewer) {}

    // Playback (re)starts with the current node on screen.
    void start_at(const ImgNode* node)
    {
        start_ = start_time_for(node, viewer_.frame_rate);
        heard_ = viewer_.sound != nullptr &&
                 viewer_.sound->start(first_real_frame(node), viewer_.frame_rate);
    }

    int64_t elapsed()
    {
        if (heard_) {
            const int64_t t = viewer_.sound->heard_us();
            if (t >= 0) {
                last_heard_ = t;
                return t;
            }
            heard_ = false;
            start_ = playback_now_us() - last_heard_;
        }
        return playback_now_us() - start_;
    }

    void end()
    {
        if (heard_)
            viewer_.sound->stop();
        heard_ = false;
    }

private:
    ImageViewer& viewer_;
    int64_t start_ = 0;
    int64_t last_heard_ = 0;
    bool heard_ = false;
};

// The loop shared by play() and playInRange(). The list and its current node
// are read afresh on every pass: nested callbacks may move, refill or
// replace them.
void run_playback(ImageViewer& viewer, const PlayRange& range)
{
    if (!has_current(viewer))
        return;
    FilmClock clock(viewer);
    clock.start_at(viewer.anim_list->current);
    // The picture is drawn again only when it changes: a draw on every pass
    // takes the processor from the sound and the display server, and late
    // pictures follow.
    const ImgList* drawn_list = nullptr;
    const ImgNode* drawn = nullptr;

    while (viewer.playing == 1 && has_current(viewer)) {
        ImgList* list = viewer.anim_list;
        // Catch up: captures whose time has passed are skipped, not shown late.
        for (;;) {
            const int64_t elapsed = clock.elapsed();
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
                if (list->current != nullptr)
                    clock.start_at(list->current);
            } else {
                imglist_go_to_frame(list, range.first);
                if (list->current != nullptr)
                    clock.start_at(list->current);
            }
            break;
        }
        if (list != drawn_list || list->current != drawn || viewer.playing != 1) {
            viewer.redraw();
            drawn_list = list;
            drawn = list->current;
        }
        playback_process_events();
    }
    clock.end();
    picture_log_flush();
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
