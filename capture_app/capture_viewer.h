// The capture program's view: the viewer with three things a live take
// needs. The live view always works on the capture before the capture
// point (new captures go after it, the onion skin shows it); a draw that would wait for the camera
// is put off until a picture is there, so the window answers while a dying
// camera runs into its time-out; and a question asked from inside a draw
// (a camera filter's) does not start a second draw.
#ifndef ZIVO_CAPTURE_APP_CAPTURE_VIEWER_H
#define ZIVO_CAPTURE_APP_CAPTURE_VIEWER_H

#include "capture_app/overlay_texture.h"
#include "capture_app/picture_map.h"
#include "capture_app/plan_overlay.h"
#include "capture_app/reference_footage.h"
#include "viewer/image_viewer.h"

#include <memory>
#include <string>

class CaptureViewer : public ImageViewer {
public:
    CaptureViewer(int x, int y, int w, int h);

    void draw() override;
    int handle(int event) override;

    // Guides over the view (ViewGuide bits), and the focus check: the live
    // picture at 100 % (1) or 200 % (2) around the pointer, 0 off.
    unsigned guides = 0;
    int focus_zoom = 0;
    void flush() override;

    // True while a draw runs (and any event loop a dialog opened from it).
    bool drawing() const { return drawing_; }

    // Called after every draw that took place.
    void (*on_drawn)(void*) = nullptr;
    void* on_drawn_data = nullptr;

    // Captures before the capture point (the live slot); 0 or beyond the
    // last capture means after the last one.
    int capture_point = 0;
    // Makes the capture before the capture point current.
    void go_to_capture_point();

    // The plan drawn over the view (plan_overlay.h); its `capture` is set by
    // each draw: the next capture in live view, the one shown in memory.
    PlanOverlay overlay;
    // The difference view: the live picture's difference from a capture,
    // bright where they differ, dark where they agree: from the capture
    // chosen, else the one pinned last, else the capture before the live slot.
    bool difference_view = false;
    // The capture chosen for it (from 1): the one selected when it was
    // turned on; 0 for the pinned or the previous one.
    int difference_with = 0;
    // The capture the difference view compares with (from 1), 0 none.
    int difference_capture() const;
    // Reference footage, its frame k + offset with capture k (from 1), over
    // the picture at its opacity, or beside it (the view's right half) when
    // `reference_beside`; null: none shown.
    const ReferenceFootage* reference = nullptr;
    int reference_offset = 0;
    double reference_opacity = 0.5;
    bool reference_beside = false;
    // A test shot beside the capture shown, each fitted to its half of the
    // view, while memory view lasts and `test_shot_beside` holds.
    std::unique_ptr<zivo::Frame> test_shot;
    bool test_shot_beside = false;
    // While a planning tool is on, the left button's press, drag and release
    // go to this, in picture coordinates, instead of anything else.
    void (*on_plan_mouse)(void*, int event, PicturePoint p) = nullptr;
    void* on_plan_mouse_data = nullptr;
    bool plan_tool = false;
    // Where the picture is in the view now (the focus check's crop while it
    // is on and live).
    PictureMap shown_map() const;
    // The capture (from 1) the view shows: the one after the capture
    // point when live.
    int shown_capture() const;

    // Drawn in the view's top right corner when not empty (a countdown).
    std::string corner_text;
    // The sound's mark of what the view shows, drawn in its bottom left
    // corner: asked on every draw with the capture shown (from 1) and
    // whether it is the live picture (the next capture). "" draws nothing.
    std::string (*mark_of)(void*, int capture, bool live) = nullptr;
    void* mark_of_data = nullptr;
    // Set by a draw that found no camera picture and left the live view.
    bool camera_lost = false;
    // Camera pictures drawn so far.
    long live_pictures = 0;

private:
    void draw_aids();
    void draw_difference();
    void draw_beside();
    void draw_test_shot_beside();
    // `frame` fitted into the view's columns from x, `width` wide.
    void draw_fitted(const zivo::Frame& frame, int x, int width);
    // The pinned captures, the reference over the picture and the plan,
    // through the overlay texture; under the focus check only the plan.
    void draw_overlay(const PictureMap& map, bool focus);
    const zivo::Frame* capture_frame(int capture) const;
    std::unique_ptr<zivo::Frame> difference_;
    // What the overlay texture holds, to know when it must be painted again.
    struct OverlayKey {
        Plan plan;
        int capture = 0, shown = 0;
        const zivo::Frame* reference = nullptr;
        double reference_opacity = 0;
        unsigned still_version = 0;
        PictureMap map;
        bool focus = false, pins = false;
    };
    OverlayKey overlay_key_;
    OverlayTexture overlay_texture_;
    void draw_corner();
    void draw_mark();

    bool drawing_ = false;
    int pointer_x_ = 0, pointer_y_ = 0;
};

#endif
