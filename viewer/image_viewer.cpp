#include "viewer/image_viewer.h"

#include "viewer/placement.h"

#include <FL/Enumerations.H>
#include <FL/gl.h>

#include <cstdio>
#include <cstdlib>

ImageViewer::ImageViewer(int x, int y, int w, int h)
    : Fl_Gl_Window(x, y, w, h)
{
    // The data member `mode` hides the base's mode(): name it explicitly.
    Fl_Gl_Window::mode(FL_DOUBLE | FL_RGB);
}

ImageViewer::~ImageViewer()
{
    imglist_dispose(anim_list);
    imglist_dispose(clip_list);
    delete live_frame;
}

void ImageViewer::replace_lists(int width, int height)
{
    imglist_dispose(anim_list);
    imglist_dispose(clip_list);
    delete live_frame;
    anim_list = imglist_alloc(width, height);
    clip_list = imglist_alloc(width, height);
    live_frame = new zivo::Frame(width, height);
}

int ImageViewer::initialize(int width, int height)
{
    // A second call replaces the lists instead of leaking them.
    replace_lists(width, height);

    switch (mode) {
    case 1:
        calcule_c_scale();
        return 1;
    case 0:
        return start_camera();
    default:
        std::fputs("ZIVO Error: ImageViewer Mode undefined.\n", stdout);
        std::exit(0);
    }
}

void ImageViewer::resize_animation(int width, int height)
{
    if (anim_list != nullptr && anim_list->width == width && anim_list->height == height)
        return;
    // A playback loop running underneath reads anim_list afresh on every
    // pass and ends on the empty list.
    replace_lists(width, height);
    calcule_c_scale();
    redraw();
}

void ImageViewer::init_GL()
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, w(), h());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, w(), 0, h(), -1, 1);
    glMatrixMode(GL_MODELVIEW);
}

void ImageViewer::calcule_c_scale()
{
    // resize() may come before initialize() made the working frame.
    if (live_frame == nullptr)
        return;
    c_scale = viewer_fit_scale(live_frame->GetWidth(), live_frame->GetHeight(), w(), h());
}

void ImageViewer::resize(int x, int y, int w, int h)
{
    Fl_Gl_Window::resize(x, y, w, h);
    calcule_c_scale();
    invalidate();
    redraw();
}

void ImageViewer::changeConnectMode(int)
{
}
