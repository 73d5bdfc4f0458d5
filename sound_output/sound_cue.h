// What the sound output plays and where its clock stands, kept apart from
// the device so that the samples given and the sample heard can be checked
// without one. A film's sample s is the sound's sample s - offset: silence
// before the sound's start, after its end and from `until` on.
#ifndef ZIVO_SOUND_OUTPUT_SOUND_CUE_H
#define ZIVO_SOUND_OUTPUT_SOUND_CUE_H

#include <cstdint>
#include <memory>
#include <vector>

// Interleaved stereo 16-bit samples at the output's rate.
using SoundPcm = std::vector<int16_t>;

// Every sound goes out at this rate, in stereo: a whole number of samples
// for one real frame at 12, 15, 24, 25 and 30 a second.
constexpr int kOutputRate = 48000;
constexpr int kOutputChannels = 2;
// Samples of a fade at a cut (1 ms): a slice stopped mid-wave clicks.
constexpr int kCutFadeSamples = 48;

struct SoundCue {
    std::shared_ptr<const SoundPcm> pcm;
    int64_t offset = 0;   // the film sample the sound's first sample falls on
    int64_t from = 0;     // the film sample played first
    int64_t until = -1;   // the film sample where it stops (-1: never)
    bool fade = false;    // fade in at `from` and out before `until`
};

// Fills `out` (`samples` stereo samples) with the film's samples from
// `position` on, as `cue` has them.
void sound_cue_fill(const SoundCue& cue, int64_t position, int16_t* out, int samples);

// The film sample heard `elapsed_us` after the device took the buffer that
// began at `buffer_start` and held `buffer_samples`, with `latency` samples
// still before it in the device: never before `from`, never past the buffer.
int64_t sound_heard_at(int64_t from, int64_t buffer_start, int buffer_samples, int latency,
                       int64_t elapsed_us);

// The film sample at which real frame `frame` begins at `rate` frames a
// second, and the real frame film sample `sample` falls in.
int64_t sound_sample_of_frame(int64_t frame, int rate);
int64_t sound_frame_of_sample(int64_t sample, int rate);

#endif
