// The main window. While full screen it keeps one child (the view)
// stretched over its whole area, whenever and however the window is resized:
// without a window manager FLTK resizes it at once, with one the resize
// arrives later from the manager.
#ifndef ZIVO_PLAYER_PLAYER_WINDOW_H
#define ZIVO_PLAYER_PLAYER_WINDOW_H

#include <FL/Fl_Double_Window.H>

class PlayerWindow : public Fl_Double_Window {
public:
    PlayerWindow(int w, int h) : Fl_Double_Window(w, h) {}

    // Takes effect at the next resize (going full screen is one). Null: the
    // usual layout again. The child is not moved here: the window's first
    // resize records the original layout, which must still be intact then.
    void cover_with(Fl_Widget* child) { cover_ = child; }

    void resize(int x, int y, int w, int h) override
    {
        Fl_Double_Window::resize(x, y, w, h);
        if (cover_ != nullptr)
            cover_->resize(0, 0, w, h);
    }

private:
    Fl_Widget* cover_ = nullptr;
};

#endif
