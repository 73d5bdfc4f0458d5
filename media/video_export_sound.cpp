// A synthetic sound track: a tone starting at 110 Hz that rises steadily.
// Kept beside the video helpers for writers that want a sound stream; the
// animation export adds none.
#include "media/ffmpeg_guards.h"
#include "media/video_export_stream.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <cmath>

namespace {

struct AudioState {
    ffmpeg::CodecContext enc;
    ffmpeg::Frame frame;
    double t = 0.0;       // phase
    double tincr = 0.0;   // phase step per sample
    double tincr2 = 0.0;  // growth of the step per sample
    int64_t next_pts = 0;
};

// The one sound stream's state, shared by all the functions below, so two streams cannot be
// written at once. The order is add_audio_stream, open_audio, write_audio_frame as often as
// needed, flush_audio, close_audio.
AudioState audio;

// Prefers interleaved 16-bit samples, else takes the first format the codec lists; a codec with no
// list is assumed to take 16-bit. The choice may be one get_audio_frame cannot fill, which
// open_audio refuses.
AVSampleFormat pick_sample_format(const AVCodec* codec)
{
    if (codec->sample_fmts == nullptr)
        return AV_SAMPLE_FMT_S16;
    for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; f++)
        if (*f == AV_SAMPLE_FMT_S16)
            return *f;
    return codec->sample_fmts[0];
}

bool is_pcm16(AVCodecID id)
{
    return id == AV_CODEC_ID_PCM_S16LE || id == AV_CODEC_ID_PCM_S16BE ||
           id == AV_CODEC_ID_PCM_U16LE || id == AV_CODEC_ID_PCM_U16BE;
}

// sin(phase) * 10000 on every channel of every sample of the frame.
void get_audio_frame(AVFrame* frame)
{
    const int channels = frame->ch_layout.nb_channels;
    const auto fmt = static_cast<AVSampleFormat>(frame->format);
    for (int i = 0; i < frame->nb_samples; i++) {
        const double v = std::sin(audio.t) * 10000.0;
        for (int ch = 0; ch < channels; ch++) {
            // Interleaved formats keep all channels in data[0], so with two channels sample 3 of
            // channel 1 is at index 7. Planar formats have one buffer per channel, indexed by
            // sample alone.
            switch (fmt) {
            case AV_SAMPLE_FMT_S16:
                reinterpret_cast<int16_t*>(frame->data[0])[i * channels + ch] =
                    static_cast<int16_t>(v);
                break;
            case AV_SAMPLE_FMT_S16P:
                reinterpret_cast<int16_t*>(frame->extended_data[ch])[i] = static_cast<int16_t>(v);
                break;
            case AV_SAMPLE_FMT_FLT:
                // Float samples run from -1 to 1, so the peak of 10000 becomes about 0.305, as
                // loud as in the 16-bit formats.
                reinterpret_cast<float*>(frame->data[0])[i * channels + ch] =
                    static_cast<float>(v / 32768.0);
                break;
            case AV_SAMPLE_FMT_FLTP:
                reinterpret_cast<float*>(frame->extended_data[ch])[i] =
                    static_cast<float>(v / 32768.0);
                break;
            default:
                break;
            }
        }
        // Phase and step carry over from one frame to the next, so the tone continues without a
        // jump at frame borders.
        audio.t += audio.tincr;
        audio.tincr += audio.tincr2;
    }
}

bool supported(AVSampleFormat fmt)
{
    return fmt == AV_SAMPLE_FMT_S16 || fmt == AV_SAMPLE_FMT_S16P || fmt == AV_SAMPLE_FMT_FLT ||
           fmt == AV_SAMPLE_FMT_FLTP;
}

}  // namespace

AVStream* add_audio_stream(AVFormatContext* oc, AVCodecID codec_id)
{
    AVStream* st = avformat_new_stream(oc, nullptr);
    if (st == nullptr) {
        std::fputs("Could not alloc stream\n", stderr);
        return nullptr;
    }
    st->id = 1;
    const AVCodec* codec = avcodec_find_encoder(codec_id);
    if (codec == nullptr) {
        std::fputs("codec not found\n", stderr);
        return nullptr;
    }
    // The encoder is only set up here; open_audio opens it. Resetting drops the encoder of an
    // earlier stream.
    audio.enc.reset(avcodec_alloc_context3(codec));
    AVCodecContext* c = audio.enc.get();
    if (c == nullptr) {
        std::fputs("Could not alloc stream\n", stderr);
        return nullptr;
    }
    c->sample_fmt = pick_sample_format(codec);
    c->bit_rate = 64000;
    c->sample_rate = 44100;
    av_channel_layout_default(&c->ch_layout, 2);
    // One tick per sample, which lets write_audio_frame use a plain sample count as the timestamp.
    c->time_base = AVRational{1, c->sample_rate};
    st->time_base = c->time_base;
    return st;
}

bool open_audio(AVFormatContext*, AVStream* st)
{
    AVCodecContext* c = audio.enc.get();
    if (c == nullptr)
        return false;
    if (!supported(c->sample_fmt)) {
        std::fputs("could not open codec\n", stderr);
        return false;
    }
    int err = avcodec_open2(c, c->codec, nullptr);
    // Copied after the encoder is open, because opening may settle values and header data that the
    // muxer needs.
    if (err >= 0)
        err = avcodec_parameters_from_context(st->codecpar, c);
    if (err < 0) {
        ffmpeg::report("could not open codec\n", err);
        return false;
    }
    audio.t = 0.0;
    // At 44100 Hz the step starts near 0.0157 radians. It grows by 1/44100 of that per sample, so
    // it has doubled after one second: 220 Hz, then 330 Hz after two.
    audio.tincr = 2.0 * M_PI * 110.0 / c->sample_rate;
    audio.tincr2 = audio.tincr / c->sample_rate;
    audio.next_pts = 0;

    int samples = c->frame_size;
    // An encoder without a fixed frame size gets a size chosen here: for two channels 10000 / 2 =
    // 5000 samples, halved to 2500 for 16-bit PCM.
    if (samples <= 0 || (c->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE)) {
        samples = 10000 / c->ch_layout.nb_channels;
        if (is_pcm16(c->codec_id))
            samples >>= 1;
    }
    audio.frame.reset(av_frame_alloc());
    AVFrame* frame = audio.frame.get();
    if (frame == nullptr) {
        std::fputs("Could not allocate audio frame\n", stderr);
        return false;
    }
    frame->format = c->sample_fmt;
    frame->sample_rate = c->sample_rate;
    frame->nb_samples = samples;
    err = av_channel_layout_copy(&frame->ch_layout, &c->ch_layout);
    if (err >= 0)
        err = av_frame_get_buffer(frame, 0);
    if (err < 0) {
        ffmpeg::report("Could not allocate audio frame\n", err);
        return false;
    }
    return true;
}

bool write_audio_frame(AVFormatContext* oc, AVStream* st)
{
    AVCodecContext* c = audio.enc.get();
    AVFrame* frame = audio.frame.get();
    if (c == nullptr || frame == nullptr)
        return false;
    // The encoder may still hold a reference to the buffer sent last time; this gives the frame a
    // buffer of its own before new samples overwrite it.
    int err = av_frame_make_writable(frame);
    if (err < 0) {
        ffmpeg::report("Error while writing audio frame\n", err);
        return false;
    }
    get_audio_frame(frame);
    frame->pts = audio.next_pts;
    // Frames of 1024 samples are stamped 0, 1024, 2048 and so on.
    audio.next_pts += frame->nb_samples;
    return encode_and_write(oc, st, c, frame, "Error while writing audio frame\n");
}

bool flush_audio(AVFormatContext* oc, AVStream* st)
{
    AVCodecContext* c = audio.enc.get();
    if (c == nullptr || !avcodec_is_open(c))
        return false;
    // A null frame tells the encoder that the input has ended, and the packets it still holds are
    // written out. No more frames can be sent afterwards.
    return encode_and_write(oc, st, c, nullptr, "Error while writing audio frame\n");
}

void close_audio(AVFormatContext*, AVStream*)
{
    // Replacing the state releases the encoder and the frame. Until a stream is added again, the
    // write and flush functions return false.
    audio = AudioState{};
}
