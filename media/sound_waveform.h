// The loudness of a sound frame by frame, for the strip's waveform: the
// peak of each real frame's slice of sound (kSoundRate / rate samples),
// computed once on a thread of its own and kept, the frames at the start
// ready first, so that the window draws what is there and never waits.
#ifndef ZIVO_MEDIA_SOUND_WAVEFORM_H
#define ZIVO_MEDIA_SOUND_WAVEFORM_H

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class SoundWaveform {
public:
    SoundWaveform() = default;
    ~SoundWaveform();
    SoundWaveform(const SoundWaveform&) = delete;
    SoundWaveform& operator=(const SoundWaveform&) = delete;

    // Starts computing the peaks of `path` at `rate` real frames a second,
    // unless they are those already kept. "" forgets them.
    void set(const std::string& path, int rate);
    // The peak (0 to 1) of sound frame `frame` (from 0), -1 while it is not
    // known yet or past the sound's end.
    float peak(long frame) const;
    // Frames known so far, and whether that is all of them.
    long ready() const { return ready_.load(); }
    bool done() const { return done_.load(); }
    // Why the sound could not be read (Portuguese), "" when it could.
    std::string problem() const;
    // Counts what was computed: a new value every time more frames are ready.
    unsigned version() const { return version_.load(); }

private:
    void stop();
    void compute(std::string path, int rate);

    std::string path_;
    int rate_ = 0;
    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::atomic<long> ready_{0};
    std::atomic<bool> done_{false};
    std::atomic<unsigned> version_{0};
    mutable std::mutex lock_;
    std::vector<float> peaks_;
    std::string problem_;
};

#endif
