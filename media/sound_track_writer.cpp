/*
 * Encodes a film's sound and muxes it into a container that the caller has opened. add() must come
 * before the container's header, since it creates the stream and opens the encoder; write_until()
 * then follows the pictures in whole encoder frames, and finish() writes the remainder and ends
 * the encoder. `written_` ties them together: it counts the samples sent so far and gives each
 * frame its timestamp. write_film_sound_wav() runs the same sequence by itself for a separate WAV
 * file.
 */
#include "media/sound_track_writer.h"

#include "files/file_replacement.h"
#include "media/export_preset.h"
#include "media/ffmpeg_guards.h"
#include "media/video_export_stream.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The order of the tests decides. WAV comes first, so the sound written beside a film is PCM under
// any preset; "master" comes before the container names, so it gives FLAC in a matroska file that
// would otherwise get AAC. The last line may give AV_CODEC_ID_NONE, which callers take as no
// sound.
AVCodecID codec_for(const AVOutputFormat* fmt)
{
    const std::string name = fmt->name;
    const ExportPreset* preset = video_export_preset();
    const std::string preset_name = preset != nullptr ? preset->name : "";
    if (name == "wav")
        return AV_CODEC_ID_PCM_S16LE;
    if (preset_name == "master")
        return AV_CODEC_ID_FLAC;
    if (preset_name == "edit" || name == "avi" || name == "wav")
        return AV_CODEC_ID_PCM_S16LE;
    if (name == "mp4" || name == "mov" || name == "matroska" || name == "ipod")
        return AV_CODEC_ID_AAC;
    if (name == "mpeg" || name == "vob" || name == "svcd" || name == "dvd" || name == "vcd")
        return AV_CODEC_ID_MP2;
    return fmt->audio_codec;
}

// The encoder's sample format among those it takes: float first, then 16 bits.
AVSampleFormat pick_format(const AVCodec* codec)
{
    if (codec->sample_fmts == nullptr)
        return AV_SAMPLE_FMT_S16;
    // The outer loop runs over our order of preference, not the encoder's: one that lists S16
    // before FLTP still gets FLTP. encode() has a branch for each of these four, so a format added
    // here needs one there.
    for (AVSampleFormat wanted : {AV_SAMPLE_FMT_FLTP, AV_SAMPLE_FMT_FLT, AV_SAMPLE_FMT_S16,
                                  AV_SAMPLE_FMT_S16P})
        for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
            if (*f == wanted)
                return wanted;
    return AV_SAMPLE_FMT_NONE;
}

// Clamped before scaling, since a decoded peak over 1 would not fit in 16 bits. 1.0 gives 32767,
// -1.0 gives -32767 and 0.5 gives 16384.
int16_t to_s16(float v)
{
    return int16_t(std::lround(std::max(-1.0f, std::min(1.0f, v)) * 32767.0f));
}

}  // namespace

bool sound_track_fits(const AVOutputFormat* fmt)
{
    const ExportPreset* preset = video_export_preset();
    return fmt != nullptr && !(preset != nullptr && preset->sequence) &&
           codec_for(fmt) != AV_CODEC_ID_NONE;
}

// The encoder with the one frame that is filled again for every packet; `stream` belongs to the
// container's context and is not freed here.
struct SoundTrackWriter::Codec {
    ffmpeg::CodecContext enc;
    ffmpeg::Frame frame;
    AVStream* stream = nullptr;
    int frame_size = 0;
    bool variable = false;  // takes any count of samples in every frame
};

SoundTrackWriter::SoundTrackWriter() = default;
SoundTrackWriter::~SoundTrackWriter() = default;

bool SoundTrackWriter::add(AVFormatContext* oc, const std::string& path, int start_frame, int rate)
{
    // `c_` is set again only at the end, so after a failed add() write_until() and finish() return
    // false.
    c_.reset();
    std::string why;
    if (!sound_.open(path, start_frame, rate, why)) {
        std::fprintf(stderr, "The sound %s cannot be read: %s\n", path.c_str(), why.c_str());
        return false;
    }
    const AVCodecID id = codec_for(oc->oformat);
    const AVCodec* codec = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_encoder(id);
    if (codec == nullptr) {
        std::fprintf(stderr, "No sound encoder for the container %s\n", oc->oformat->name);
        return false;
    }
    auto c = std::make_unique<Codec>();
    c->enc.reset(avcodec_alloc_context3(codec));
    c->stream = avformat_new_stream(oc, nullptr);
    AVCodecContext* e = c->enc.get();
    if (e == nullptr || c->stream == nullptr) {
        std::fputs("Could not alloc stream\n", stderr);
        return false;
    }
    c->stream->id = int(oc->nb_streams) - 1;
    e->sample_fmt = pick_format(codec);
    if (e->sample_fmt == AV_SAMPLE_FMT_NONE) {
        std::fprintf(stderr, "The sound encoder %s takes no sample format of ours\n", codec->name);
        return false;
    }
    e->sample_rate = kSoundRate;
    av_channel_layout_default(&e->ch_layout, kSoundChannels);
    e->bit_rate = id == AV_CODEC_ID_AAC ? 192000 : id == AV_CODEC_ID_MP2 ? 224000 : 0;
    // One tick is one sample, so encode() can use its sample count as the timestamp.
    e->time_base = AVRational{1, kSoundRate};
    c->stream->time_base = e->time_base;
    // Such containers keep the codec's setup data in their header. The flag has to be set before
    // the encoder is opened, because that is when the data is made.
    if (oc->oformat->flags & AVFMT_GLOBALHEADER)
        e->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int err = avcodec_open2(e, codec, nullptr);
    // Copied after the opening, when the encoder has settled its final parameters, for the muxer
    // to write in the header.
    if (err >= 0)
        err = avcodec_parameters_from_context(c->stream->codecpar, e);
    if (err < 0) {
        ffmpeg::report("could not open the sound encoder\n", err);
        return false;
    }
    // PCM encoders report a frame size of 0 and take any count; they get 48000 / 30 = 1600
    // samples. Others, such as AAC with its 1024, must be given their own size.
    c->variable = e->frame_size <= 0 || (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    // Without a size of its own, one frame is a 30th of a second.
    c->frame_size = c->variable ? kSoundRate / 30 : e->frame_size;
    c->frame.reset(av_frame_alloc());
    AVFrame* f = c->frame.get();
    if (f == nullptr)
        return false;
    f->format = e->sample_fmt;
    f->sample_rate = e->sample_rate;
    f->nb_samples = c->frame_size;
    err = av_channel_layout_copy(&f->ch_layout, &e->ch_layout);
    // The buffer is sized from the format, layout and sample count set above, so encode() may
    // lower the count but not go beyond `frame_size`.
    if (err >= 0)
        err = av_frame_get_buffer(f, 0);
    if (err < 0) {
        ffmpeg::report("Could not allocate audio frame\n", err);
        return false;
    }
    block_.assign(size_t(c->frame_size) * kSoundChannels, 0.0f);
    written_ = 0;
    c_ = std::move(c);
    return true;
}

// Sends the next `count` samples, from 1 to `frame_size`, as one frame. Needs a successful add().
bool SoundTrackWriter::encode(AVFormatContext* oc, int count)
{
    // The encoder may still hold a reference to the last frame's buffer; without this call the new
    // samples would overwrite sound not yet encoded.
    AVFrame* f = c_->frame.get();
    if (av_frame_make_writable(f) < 0)
        return false;
    sound_.read(block_.data(), count);
    f->nb_samples = count;
    const auto fmt = AVSampleFormat(f->format);
    for (int i = 0; i < count; ++i)
        for (int ch = 0; ch < kSoundChannels; ++ch) {
            const float v = block_[size_t(i) * kSoundChannels + size_t(ch)];
            // Planar formats have an array for each channel, indexed by `i`; the others
            // interleave, so the right channel of sample 3 is at 3 * 2 + 1 = 7.
            switch (fmt) {
            case AV_SAMPLE_FMT_FLTP:
                reinterpret_cast<float*>(f->extended_data[ch])[i] = v;
                break;
            case AV_SAMPLE_FMT_FLT:
                reinterpret_cast<float*>(f->data[0])[i * kSoundChannels + ch] = v;
                break;
            case AV_SAMPLE_FMT_S16P:
                reinterpret_cast<int16_t*>(f->extended_data[ch])[i] = to_s16(v);
                break;
            default:
                reinterpret_cast<int16_t*>(f->data[0])[i * kSoundChannels + ch] = to_s16(v);
                break;
            }
        }
    f->pts = written_;
    written_ += count;
    return encode_and_write(oc, c_->stream, c_->enc.get(), f, "Error while writing audio frame\n");
}

// `samples` is a position from the start, not an amount to add. With frames of 1024, a call with
// 1600 writes one and leaves 576 for later; a call with 3200 then writes two more, up to 3072.
bool SoundTrackWriter::write_until(AVFormatContext* oc, int64_t samples)
{
    if (!c_)
        return false;
    while (written_ + c_->frame_size <= samples)
        if (!encode(oc, c_->frame_size))
            return false;
    return true;
}

bool SoundTrackWriter::finish(AVFormatContext* oc, int64_t samples)
{
    if (!write_until(oc, samples))
        return false;
    // The last frame shorter: encoders that cannot take one pad it with
    // silence themselves.
    if (samples > written_ && !encode(oc, int(samples - written_)))
        return false;
    return encode_and_write(oc, c_->stream, c_->enc.get(), nullptr,
                            "Error while writing audio frame\n");
}

bool write_film_sound_wav(const std::string& path, int64_t frames, int rate)
{
    FileReplacement file(path);
    if (!file.open()) {
        std::fprintf(stderr, "Could not write '%s'\n", path.c_str());
        return false;
    }
    AVFormatContext* oc = nullptr;
    if (avformat_alloc_output_context2(&oc, nullptr, "wav", nullptr) < 0 || oc == nullptr)
        return false;
    // Closes the output and frees the context on every way out. Declared after `file`, so it runs
    // before `file` is destroyed; after the explicit close below, `pb` is null and closing it
    // again does nothing.
    struct Closer {
        AVFormatContext* oc;
        ~Closer()
        {
            avio_closep(&oc->pb);
            avformat_free_context(oc);
        }
    } closer{oc};
    SoundTrackWriter track;
    if (!track.add(oc, video_export_sound(), video_export_sound_start(), rate))
        return false;
    int err = avio_open(&oc->pb, ("file:" + file.path()).c_str(), AVIO_FLAG_WRITE);
    if (err >= 0)
        err = avformat_write_header(oc, nullptr);
    if (err < 0) {
        ffmpeg::report("Could not write the sound beside the pictures\n", err);
        return false;
    }
    // Output is buffered, so a failed write may show only in `pb->error`; it is read after the
    // trailer and before the close, which takes `pb` away.
    if (!track.finish(oc, sound_samples_for_frames(frames, rate)) || av_write_trailer(oc) < 0 ||
        oc->pb->error < 0)
        return false;
    avio_closep(&oc->pb);
    // Reached only with the trailer written and the output closed; every failure above returns
    // without the commit.
    return file.commit();
}
