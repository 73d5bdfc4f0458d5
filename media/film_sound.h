// The sound an export writes with the film: a take's sound (or the one
// zivo-convert --sound names) laid against the pictures, starting with the
// real frame the take says, silence before it and after its end, so that
// the film's track lasts exactly the film. Set like the export's rate and
// preset: one export at a time.
#ifndef ZIVO_MEDIA_FILM_SOUND_H
#define ZIVO_MEDIA_FILM_SOUND_H

#include "media/sound_reader.h"

#include <cstdint>
#include <string>

// The sound of the next exports: the file and the real frame its first
// sample falls on (0: the first picture; negative: its beginning cut).
// "" for none: the export is then as it always was, pictures only.
void set_video_export_sound(const std::string& path, int start_frame);
const std::string& video_export_sound();
int video_export_sound_start();

// The film's track, read in order from its first sample.
class FilmSound {
public:
    // False with `why` (Portuguese) when the file cannot be read as sound.
    bool open(const std::string& path, int start_frame, int rate, std::string& why);
    // The next `samples` stereo samples of the film's track (interleaved float).
    void read(float* out, long samples);

private:
    SoundReader reader_;
    int64_t silence_before_ = 0;  // samples still to give before the sound
    bool ended_ = false;
};

// Writes the film's track for `frames` real frames at `rate` a second as a
// 16-bit WAV at `path` (beside a list of pictures), replacing it only once
// whole. False after a message on standard error.
bool write_film_sound_wav(const std::string& path, int64_t frames, int rate);

// "NAME.wav" for "NAME.jpg" or "NAME.png": the track beside pictures.
std::string film_sound_wav_name(const std::string& pictures_name);

#endif
