// A take's sound played with its pictures: the file decoded whole into
// memory on a thread of its own when the take's sound changes (never on
// the window's thread, never while it plays), then given to the sound
// output from the frame playback starts at, or one frame's slice of it
// when the animator steps through the captures.
#ifndef ZIVO_SOUND_OUTPUT_TAKE_PLAYBACK_H
#define ZIVO_SOUND_OUTPUT_TAKE_PLAYBACK_H

#include "sound_output/playback_sound.h"
#include "sound_output/sound_cue.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

class SoundOutput;

class TakePlayback : public PlaybackSound {
public:
    explicit TakePlayback(SoundOutput& output);
    ~TakePlayback() override;

    // The sound to play: its file ("" for none, or off), the real frame
    // its first sample falls on. Decoding starts when the file changes,
    // and the device is opened then.
    void set(const std::string& path, int start_frame);
    // The sound is decoded and can be heard.
    bool ready() const;
    // Why the file could not be read (Portuguese), "" when it could.
    std::string problem() const;

    bool start(int64_t frame, int rate) override;
    int64_t heard_us() override;
    void stop() override;
    // Plays real frame `frame`'s slice of sound, one frame long.
    bool scrub(int64_t frame, int rate);

private:
    // One decoding, shared with its thread: a decoding no longer wanted is
    // told to stop and left to end on its own, nothing waits for it.
    struct Load {
        std::atomic<bool> stop{false};
        mutable std::mutex lock;
        std::shared_ptr<const SoundPcm> pcm;  // null until decoded
        std::string problem;
    };
    std::shared_ptr<const SoundPcm> pcm() const;
    SoundOutput& output_;
    std::string path_;
    int64_t start_frame_ = 0;
    bool playing_ = false;
    std::shared_ptr<Load> load_;
};

#endif
