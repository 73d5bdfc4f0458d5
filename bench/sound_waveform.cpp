// The strip's waveform of a long sound: how long after the sound is set the
// first cells can be drawn (the strip's start), the cells at the sound's
// end (a take scrolled to its live cell), and all of it.
// Usage: sound_waveform FILE [RATE]
#include "media/sound_waveform.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [RATE]\n", argv[0]);
        return 2;
    }
    const int rate = argc > 2 ? std::atoi(argv[2]) : 24;
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    auto ms = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); };
    SoundWaveform waveform;
    waveform.set(argv[1], rate);
    // A strip shows about ten cells: the first ten frames are its first draw.
    double first = -1;
    while (first < 0 && !waveform.done()) {
        if (waveform.peak(9) >= 0)
            first = ms();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    while (!waveform.done())
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    const double all = ms();
    if (first < 0)
        first = all;
    const long frames = waveform.ready();
    if (!waveform.problem().empty() || frames < 10) {
        std::fprintf(stderr, "not read: %s\n", waveform.problem().c_str());
        return 1;
    }
    // The last cells are ready only when everything before them is.
    std::printf("frames %ld first_cells_ms %.1f last_cells_ms %.1f all_ms %.1f\n", frames, first, all, all);
    return 0;
}
