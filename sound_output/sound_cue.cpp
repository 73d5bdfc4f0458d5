/*
 * Fills output buffers from a cue and works out which film sample is being heard. Positions are
 * counted in stereo samples, not single values. No state is kept here, so the caller advances the
 * position between buffers.
 */
#include "sound_output/sound_cue.h"

#include <algorithm>

void sound_cue_fill(const SoundCue& cue, int64_t position, int16_t* out, int samples)
{
    const int64_t size = cue.pcm ? int64_t(cue.pcm->size() / kOutputChannels) : 0;
    for (int i = 0; i < samples; ++i) {
        const int64_t film = position + i;
        const int64_t at = film - cue.offset;
        int16_t* o = out + i * kOutputChannels;
        if (film < cue.from || (cue.until >= 0 && film >= cue.until) || at < 0 || at >= size) {
            std::fill(o, o + kOutputChannels, int16_t(0));
            continue;
        }
        // A slice fades in and out over its edges, so that its cut is heard
        // as no click.
        int gain = kCutFadeSamples;
        if (cue.fade) {
            // The gain runs from 0 at `from` to full 48 samples later, and back to 0 at `until` -
            // 1; a short slice takes the smaller of the two.
            gain = int(std::min<int64_t>(film - cue.from, kCutFadeSamples));
            if (cue.until >= 0)
                gain = int(std::min<int64_t>(gain, cue.until - 1 - film));
        }
        const int16_t* in = cue.pcm->data() + at * kOutputChannels;
        for (int c = 0; c < kOutputChannels; ++c)
            o[c] = int16_t(int(in[c]) * gain / kCutFadeSamples);
    }
}

int64_t sound_heard_at(int64_t from, int64_t buffer_start, int buffer_samples, int latency,
                       int64_t elapsed_us)
{
    // After 5000 µs 240 samples have played: a buffer begun at 1024 with latency 512 is heard at
    // 752.
    const int64_t played =
        std::min<int64_t>(std::max<int64_t>(elapsed_us, 0) * kOutputRate / 1000000, buffer_samples);
    return std::max(from, buffer_start - latency + played);
}

int64_t sound_sample_of_frame(int64_t frame, int rate)
{
    return rate > 0 ? frame * kOutputRate / rate : 0;
}

int64_t sound_frame_of_sample(int64_t sample, int rate)
{
    if (rate <= 0)
        return 0;
    // At 24 a second, sample -1 gives -((24 + 47999) / 48000) = -1; plain division would give 0.
    const int64_t scaled = sample * rate;
    // Floor, before the first sample too.
    return scaled >= 0 ? scaled / kOutputRate : -((-scaled + kOutputRate - 1) / kOutputRate);
}
