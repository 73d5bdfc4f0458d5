// The sound a playback loop follows: it leads, and the loop shows the
// picture whose frame it is at. Only an interface, so that the view's
// loop knows nothing of devices or files.
#ifndef ZIVO_SOUND_OUTPUT_PLAYBACK_SOUND_H
#define ZIVO_SOUND_OUTPUT_PLAYBACK_SOUND_H

#include <cstdint>

class PlaybackSound {
public:
    virtual ~PlaybackSound() = default;
    // Playback starts, or loops back, at real frame `frame` of the film at
    // `rate` frames a second: true when a sound is heard from there.
    virtual bool start(int64_t frame, int rate) = 0;
    // The film time heard now, in microseconds from the film's start; -1
    // when no sound is heard (the wall clock leads then).
    virtual int64_t heard_us() = 0;
    virtual void stop() = 0;
};

#endif
