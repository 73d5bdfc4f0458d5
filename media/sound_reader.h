// A sound file read with FFmpeg (libavformat, libavcodec, libswresample):
// WAV, FLAC, MP3, OGG/Opus, M4A/AAC or the sound stream of a video, given
// out in order as interleaved float stereo at kSoundRate, whatever the
// file's own rate and channels. Only regular files are opened (a FIFO or a
// device is refused before anything waits on it), and probing is bounded.
#ifndef ZIVO_MEDIA_SOUND_READER_H
#define ZIVO_MEDIA_SOUND_READER_H

#include <cstdint>
#include <memory>
#include <string>

// Every sound of ours is handled at this rate and in stereo: a whole number
// of samples for one real frame at 12, 15, 24, 25 and 30 a second.
constexpr int kSoundRate = 48000;
constexpr int kSoundChannels = 2;
// Longer sounds are no dialogue or music for a take.
constexpr double kSoundMaxSeconds = 3600.0;

// Samples of sound for `frames` real frames at `rate` a second.
inline int64_t sound_samples_for_frames(int64_t frames, int rate)
{
    return rate > 0 ? frames * kSoundRate / rate : 0;
}

class SoundReader {
public:
    SoundReader();
    ~SoundReader();
    SoundReader(const SoundReader&) = delete;
    SoundReader& operator=(const SoundReader&) = delete;

    // Opens `path`: false with `why` in Portuguese when it is no regular
    // file, holds no sound stream FFmpeg decodes, or says it lasts longer
    // than kSoundMaxSeconds.
    bool open(const std::string& path, std::string& why);
    // What the file's header says the sound lasts, in seconds; 0 unknown.
    double declared_seconds() const;
    // Up to `samples` stereo samples into `out` (2 floats each): how many,
    // 0 at the end, -1 when the file stops decoding (`failed()`).
    long read(float* out, long samples);
    bool failed() const;
    // Stereo samples given out so far.
    int64_t position() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

// Reads the whole file as a check before a take takes it in: false with
// `why` (Portuguese) when it cannot be opened, has no sound, is cut short
// of what its header says, or does not decode. `seconds` is its length.
bool sound_file_check(const std::string& path, double& seconds, std::string& why);

// Opens `path` for reading only when it is a regular file, without ever
// waiting on a FIFO or a device: the descriptor, or -1 with `why`.
int sound_open_regular(const std::string& path, std::string& why);

#endif
