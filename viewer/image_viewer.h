// The OpenGL view: owns the animation, draws its current frame letterboxed,
// plays it by time, edits it through a clipboard list, and shows the live
// camera picture alone, blended with the animation or alternating with it.
#ifndef ZIVO_VIEWER_IMAGE_VIEWER_H
#define ZIVO_VIEWER_IMAGE_VIEWER_H

#include "frames/frame.h"
#include "frames/imglist.h"
#include "sound_output/playback_sound.h"

#include <FL/Fl_Gl_Window.H>

#include <cstdint>

class ImageViewer : public Fl_Gl_Window {
public:
    ImageViewer(int x, int y, int w, int h);
    ~ImageViewer() override;

    void draw() override;
    void resize(int x, int y, int w, int h) override;

    int initialize(int width, int height);
    // Gives the animation, the clipboard and the working frame a new picture
    // size. The animation must be empty; the clipboard is emptied.
    void resize_animation(int width, int height);
    void init_GL();
    void calcule_c_scale();

    void play();
    void stop();
    void changeConnectMode(int);

    void playInRange(int first, int last);
    void goToFrame(int number);
    void copy_frame(int first, int last);
    void paste_frame(bool reverse);

    // One flicker step: swaps live and memory view once a phase has passed.
    void flick();
    // Live (1) or memory (0) view; memory also ends the flicker. notify, when
    // given, hears (live, flag).
    void setModeViewer(int live, int flag, void (*notify)(bool, bool));
    // Appends one camera picture (through the camera filter when it is on)
    // as a capture after the current one; nothing without a picture.
    void insert_frame(int frame_time, int duration);
    // Inside a draw: `frame` (of the working frame's size) over what is
    // drawn, placed and mirrored as the picture is, at opacity `alpha`. A
    // `still` frame is given to the GL once and drawn from there while
    // `still_version` stays the same: the owner changes that whenever a
    // frame drawn so may have changed or gone.
    void draw_over(const zivo::Frame* frame, double alpha, bool still = false);
    unsigned still_version = 0;

    // Public state, read and set directly by the owning application.
    int live = 0;
    double c_scale = 1.0;
    int mode;  // start mode read by initialize: 0 camera, 1 memory
    int filter_on = 0;
    int onion_skin = 0;
    int flicker = 0;
    int playing = 0;
    int loop = 0;
    int overlay = 0;
    double flicker_rate = 0.5;
    double onion_alpha = 0.75;
    // Onion skin of this many captures back from the current one (1 to 5),
    // each drawn at half the opacity of the one after it.
    int onion_layers = 1;
    // The view mirrored left-right and up-down (the pictures are not).
    bool mirror_x = false;
    bool mirror_y = false;
    // Real frames a second of playback, as the exported film has them.
    int frame_rate = 30;
    // The sound playback follows when it is heard (not owned); without
    // one, or while it is not heard, playback keeps to the wall clock.
    PlaybackSound* sound = nullptr;
    ImgList* anim_list = nullptr;
    ImgList* clip_list = nullptr;
    zivo::Frame* live_frame = nullptr;
    // How long a live draw waits for the next camera picture before it
    // shows the last one again (microseconds): the window's thread never
    // waits on a camera longer, whatever the camera does. A host that asks
    // video_frameReady before it draws may set it lower.
    int live_wait_us = 40000;

    // Time of the last flicker toggle (playback clock, microseconds), shared
    // by all viewers.
    static int64_t clk_before;

private:
    // New, empty animation and clipboard lists and working frame of one size.
    void replace_lists(int width, int height);
    int start_camera();
    bool live_step();
    void draw_live(const zivo::Frame* memory_frame);
    void draw_onion_layers(const zivo::Frame* memory_frame);
};

#endif
