// The sound stream of an exported film: the film's track (media/film_sound.h)
// encoded with the codec its container takes and muxed beside the pictures,
// sample 0 with the first picture, written as the pictures are so that
// memory does not grow with the film.
//
// AAC in .mp4, .mov and .mkv (what players and editors take); lossless FLAC
// beside the "master" preset's FFV1, 16-bit PCM beside the "edit" preset's
// ProRes and in .avi (the codec AVI players all know); MP2 in MPEG
// streams; the container's own choice elsewhere.
#ifndef ZIVO_MEDIA_SOUND_TRACK_WRITER_H
#define ZIVO_MEDIA_SOUND_TRACK_WRITER_H

#include "media/film_sound.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVOutputFormat;
struct AVFrame;
struct AVStream;

// Whether the container holds a sound stream of ours; a GIF, a WebP or a
// sequence of pictures does not, and gets its sound beside it as a WAV.
bool sound_track_fits(const AVOutputFormat* fmt);

class SoundTrackWriter {
public:
    SoundTrackWriter();
    ~SoundTrackWriter();
    SoundTrackWriter(const SoundTrackWriter&) = delete;
    SoundTrackWriter& operator=(const SoundTrackWriter&) = delete;

    // Adds the stream to `oc` (before its header is written) for the sound
    // at `path` from real frame `start_frame` on, at `rate` frames a second.
    // False after a message when the sound or its encoder cannot be had.
    bool add(AVFormatContext* oc, const std::string& path, int start_frame, int rate);
    // Encodes the film's track up to sample `samples`, in whole packets.
    bool write_until(AVFormatContext* oc, int64_t samples);
    // Encodes the rest up to exactly `samples` and drains the encoder.
    bool finish(AVFormatContext* oc, int64_t samples);

private:
    bool encode(AVFormatContext* oc, int count);

    struct Codec;
    std::unique_ptr<Codec> c_;
    FilmSound sound_;
    std::vector<float> block_;
    int64_t written_ = 0;
};

#endif
