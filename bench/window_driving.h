// What the capture program's benchmarks share: a steady clock in seconds,
// the event loop run for a while, a median, and Space as the window gets it.
#ifndef ZIVO_BENCH_WINDOW_DRIVING_H
#define ZIVO_BENCH_WINDOW_DRIVING_H

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <chrono>
#include <vector>

inline double now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

inline void run_for(double seconds)
{
    const double end = now() + seconds;
    while (now() < end)
        Fl::wait(0.01);
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// What the window receives when Space is pressed.
inline void press_space(Fl_Window* window)
{
    static char space[] = " ";
    Fl::e_keysym = ' ';
    Fl::e_state = 0;
    Fl::e_text = space;
    Fl::e_length = 1;
    Fl::handle(FL_KEYBOARD, window);
}

#endif
