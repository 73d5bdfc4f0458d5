// Where a reader puts the captures it makes, one after the other: the
// animation list of a program, or a writer that streams them to a file
// (the converter), so that a reader never needs the whole animation.
#ifndef ZIVO_MEDIA_CAPTURE_SINK_H
#define ZIVO_MEDIA_CAPTURE_SINK_H

#include "frames/imglist.h"

class CaptureSink {
public:
    virtual ~CaptureSink() = default;
    // Size of every frame put here.
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Whether one more picture of width x height may be kept. A reader asks
    // before it makes each capture and stops, keeping what it has, on false.
    virtual bool room_for_picture() { return true; }
    // A frame of width x height for the reader to fill whole: a new one, or
    // one the sink has done with (a writer that streams the captures hands
    // its spent frames back, so their pages are not faulted in anew).
    virtual zivo::Frame* new_frame() { return new zivo::Frame(width(), height()); }
    // Takes the frame, owned from here on, as a capture lasting `duration`
    // real frames. False: nobody wants more, the reader stops.
    virtual bool put(zivo::Frame* frame, int frame_time, int duration) = 0;
    // Real frames put so far (with what the target held before).
    virtual int real_frames() const = 0;
};

// The captures inserted into an animation list after its current node, as
// the load and import commands do, while memory allows.
class ListSink : public CaptureSink {
public:
    explicit ListSink(ImgList* list) : list_(list) {}
    int width() const override { return list_->width; }
    int height() const override { return list_->height; }
    bool room_for_picture() override;
    bool put(zivo::Frame* frame, int frame_time, int duration) override;
    int real_frames() const override { return imglist_getTotalRealFrames(list_); }

private:
    ImgList* list_;
};

#endif
