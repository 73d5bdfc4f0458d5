/*
 * Lays a sound file against a film's timeline. open() turns the start frame into samples of
 * silence to give first, or of sound to discard; read() continues from there, so calls must follow
 * the film's order. The path and start frame kept here are process-wide, while FilmSound gets its
 * own through open().
 */
#include "media/film_sound.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
std::string export_sound;
int export_sound_start = 0;
}  // namespace

void set_video_export_sound(const std::string& path, int start_frame)
{
    export_sound = path;
    export_sound_start = start_frame;
}

const std::string& video_export_sound()
{
    return export_sound;
}

int video_export_sound_start()
{
    return export_sound_start;
}

bool FilmSound::open(const std::string& path, int start_frame, int rate, std::string& why)
{
    ended_ = false;
    silence_before_ = 0;
    if (!reader_.open(path, why))
        return false;
    const int64_t offset = sound_samples_for_frames(start_frame, rate);
    if (offset >= 0) {
        silence_before_ = offset;
        return true;
    }
    // A sound moved before the first picture: its beginning is not heard.
    std::vector<float> skipped(size_t(4096) * kSoundChannels);
    // For 10000 samples to drop, full reads take 4096, 4096 and 1808. A sound that ends sooner
    // sets `ended_`, and the track is silent throughout.
    for (int64_t left = -offset; left > 0 && !ended_;) {
        const long n = reader_.read(skipped.data(), long(std::min<int64_t>(left, 4096)));
        ended_ = n <= 0;
        left -= std::max(n, 0L);
    }
    return true;
}

void FilmSound::read(float* out, long samples)
{
    long at = 0;
    const long quiet = long(std::min<int64_t>(silence_before_, samples));
    std::fill(out, out + quiet * kSoundChannels, 0.0f);
    silence_before_ -= quiet;
    at += quiet;
    // Short reads are continued; a result of zero or less ends the sound for good, and the fill
    // below completes the block with silence.
    while (at < samples && !ended_) {
        const long n = reader_.read(out + at * kSoundChannels, samples - at);
        ended_ = n <= 0;
        at += std::max(n, 0L);
    }
    std::fill(out + at * kSoundChannels, out + samples * kSoundChannels, 0.0f);
}

std::string film_sound_wav_name(const std::string& pictures_name)
{
    const size_t slash = pictures_name.rfind('/');
    const size_t dot = pictures_name.rfind('.');
    // A dot in a folder name is no extension: "take.1/film" gives "take.1/film.wav".
    const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (has_ext ? pictures_name.substr(0, dot) : pictures_name) + ".wav";
}
