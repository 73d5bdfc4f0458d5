// The capture program's view: the viewer with three things a live take
// needs. The live view always works on the capture before the capture
// point (new captures go after it, the onion skin shows it); a draw that would wait for the camera
// is put off until a picture is there, so the window answers while a dying
// camera runs into its time-out; and a question asked from inside a draw
// (a camera filter's) does not start a second draw.
#ifndef ZIVO_CAPTURE_APP_CAPTURE_VIEWER_H
#define ZIVO_CAPTURE_APP_CAPTURE_VIEWER_H

#include "viewer/image_viewer.h"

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

    // Drawn in the view's top right corner when not empty (a countdown).
    std::string corner_text;
    // Set by a draw that found no camera picture and left the live view.
    bool camera_lost = false;
    // Camera pictures drawn so far.
    long live_pictures = 0;

private:
    void draw_aids();
    void draw_corner();

    bool drawing_ = false;
    int pointer_x_ = 0, pointer_y_ = 0;
};

#endif
