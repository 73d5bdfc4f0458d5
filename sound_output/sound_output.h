// The computer's sound output, through SDL2's audio (PulseAudio, PipeWire,
// ALSA, or in tests its disk and dummy drivers). The default device is
// opened on a thread of its own, so that a sound server that does not
// answer never holds up the window; until it is open, or when it cannot
// be, every call returns at once and the pictures play silently.
//
// The device runs from the moment it is open: the window only changes
// what its callback plays (a cue) under a lock held for a few
// instructions, and never calls SDL itself.
#ifndef ZIVO_SOUND_OUTPUT_SOUND_OUTPUT_H
#define ZIVO_SOUND_OUTPUT_SOUND_OUTPUT_H

#include "sound_output/sound_cue.h"

#include <cstdint>
#include <memory>
#include <string>

class SoundOutput {
public:
    enum class State { Closed, Opening, Ready, Failed };

    SoundOutput();
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Starts opening the default device, once; later calls do nothing.
    void open();
    State state() const;
    // Why there is no sound (Portuguese), once Failed.
    std::string problem() const;

    // Plays `cue` from its `from` sample on: false, silently, when the
    // device is not open.
    bool play(const SoundCue& cue);
    // The film sample being heard now, -1 when nothing plays.
    int64_t heard() const;
    // Silence from the next buffer on.
    void stop();

private:
    struct Device;
    std::shared_ptr<Device> d_;
};

// The one output the program plays through, opened on first use.
SoundOutput& sound_output();

#endif
