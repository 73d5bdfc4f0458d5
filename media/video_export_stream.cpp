// The video encoder of an export: fixed settings, RGB to YUV conversion with
// one scaler kept for the whole export, forced intra pictures, draining.
#include "media/video_export_stream.h"

#include "media/export_preset.h"
#include "media/ffmpeg_guards.h"
#include "media/ffmpeg_scaler.h"
#include "media/palette_quantizer.h"
#include "media/video_encoder.h"

#include <vector>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace {

struct VideoState {
    ffmpeg::CodecContext enc;
    // Encoder inputs, in the encoder's format and size. An encoder that works
    // on several pictures at once holds some of them; a free one is filled
    // again rather than a new buffer taken, whose pages would be faulted in
    // anew for every capture.
    std::vector<ffmpeg::Frame> pictures;
    AVFrame* picture = nullptr;  // the one sent last, sent again to repeat it
    ffmpeg::Frame tmp_picture;  // describes the caller's RGB pixels
    ffmpeg::FrameScaler scaler; // RGB24 source to `picture`
    ffmpeg::Frame rgb_picture;  // a paletted encoder's picture before its palette
};

// A picture buffer of the encoder's format and size for `pic`.
int new_picture_buffer(AVFrame* pic, const AVCodecContext* c)
{
    av_frame_unref(pic);
    pic->format = c->pix_fmt;
    pic->width = c->width;
    pic->height = c->height;
    // Some encoders (ProRes) write the picture's own tags, not the stream's.
    pic->colorspace = c->colorspace;
    pic->color_range = c->color_range;
    pic->color_primaries = c->color_primaries;
    pic->color_trc = c->color_trc;
    return av_frame_get_buffer(pic, 0);
}

VideoState video;

// A picture of the encoder's no longer held by the encoder, or a new one.
AVFrame* free_picture(const AVCodecContext* c, int& err)
{
    err = 0;
    for (ffmpeg::Frame& pic : video.pictures)
        if (av_frame_is_writable(pic.get()))
            return pic.get();
    ffmpeg::Frame pic(av_frame_alloc());
    if (!pic) {
        err = AVERROR(ENOMEM);
        return nullptr;
    }
    err = new_picture_buffer(pic.get(), c);
    if (err < 0)
        return nullptr;
    video.pictures.push_back(std::move(pic));
    return video.pictures.back().get();
}

bool preset_is_rgb(AVPixelFormat format)
{
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    return d != nullptr && (d->flags & AV_PIX_FMT_FLAG_RGB) != 0;
}

// Containers that keep the codec's parameter sets in their header ask for
// them there (mp4, mov and 3gp among them, matroska too); the others take
// them in the stream.
bool wants_global_header(const AVFormatContext* oc)
{
    return (oc->oformat->flags & AVFMT_GLOBALHEADER) != 0;
}

bool send_picture(AVFormatContext* oc, AVStream* st, AVCodecContext* c, AVFrame* pic, int index,
                  int key)
{
    pic->pts = index - 1;
    pic->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    pic->key_frame = key ? 1 : 0;
    return encode_and_write(oc, st, c, pic, "Error while writing video frame\n");
}

}  // namespace

bool encode_and_write(AVFormatContext* oc, AVStream* st, AVCodecContext* c,
                      const AVFrame* frame, const char* failure)
{
    int err = avcodec_send_frame(c, frame);
    if (err < 0) {
        ffmpeg::report(failure, err);
        return false;
    }
    ffmpeg::Packet pkt(av_packet_alloc());
    if (!pkt) {
        ffmpeg::report(failure, AVERROR(ENOMEM));
        return false;
    }
    for (;;) {
        err = avcodec_receive_packet(c, pkt.get());
        if (err == AVERROR(EAGAIN) || err == AVERROR_EOF)
            return true;
        if (err < 0) {
            ffmpeg::report(failure, err);
            return false;
        }
        // Every picture lasts one real frame. A packet without a duration
        // lets the muxers of mp4 and mov end the stream (and its edit list)
        // where the last picture starts, so that players drop it.
        if (c->codec_type == AVMEDIA_TYPE_VIDEO && pkt->duration <= 0)
            pkt->duration = 1;
        av_packet_rescale_ts(pkt.get(), c->time_base, st->time_base);
        pkt->stream_index = st->index;
        // The muxer takes the packet's data and leaves it blank.
        err = av_interleaved_write_frame(oc, pkt.get());
        if (err < 0) {
            ffmpeg::report(failure, err);
            return false;
        }
    }
}

namespace {
int export_rate = 30;
}  // namespace

void set_video_export_rate(int rate)
{
    export_rate = rate > 0 ? rate : 30;
}

int video_export_rate()
{
    return export_rate;
}

AVStream* add_video_stream(AVFormatContext* oc, AVCodecID codec_id, int width, int height)
{
    AVStream* st = avformat_new_stream(oc, nullptr);
    if (st == nullptr) {
        std::fputs("Could not alloc stream\n", stderr);
        return nullptr;
    }
    st->id = 0;
    const ExportPreset* preset = video_export_preset();
    const AVCodec* codec =
        preset != nullptr ? avcodec_find_encoder_by_name(preset->encoder) : avcodec_find_encoder(codec_id);
    if (codec == nullptr) {
        std::fputs("codec not found\n", stderr);
        return nullptr;
    }
    video.enc.reset(avcodec_alloc_context3(codec));
    AVCodecContext* c = video.enc.get();
    if (c == nullptr) {
        std::fputs("Could not alloc stream\n", stderr);
        return nullptr;
    }
    c->codec_id = codec->id;
    // A preset's encoder keeps its own quality settings.
    c->bit_rate = preset != nullptr ? 0 : 40000000;
    c->width = width;
    c->height = height;
    const int rate = video_export_rate();
    c->time_base = AVRational{1, rate};
    c->framerate = AVRational{rate, 1};
    // MPEG-1 and -2 name 24, 25 and 30 in their headers; 12 and 15 are
    // among the rates players know as unofficial ones.
    if (rate != 24 && rate != 25 && rate != 30)
        c->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
    st->time_base = c->time_base;
    c->gop_size = 122;
    c->pix_fmt = preset != nullptr ? static_cast<AVPixelFormat>(preset->pixel_format)
                                   : AV_PIX_FMT_YUV420P;
    // The matrix the pictures are converted with, said in the file.
    if (preset_is_rgb(c->pix_fmt) || c->pix_fmt == AV_PIX_FMT_PAL8) {
        c->colorspace = AVCOL_SPC_RGB;
        c->color_range = AVCOL_RANGE_JPEG;
        c->color_primaries = AVCOL_PRI_BT709;
        c->color_trc = AVCOL_TRC_IEC61966_2_1;
    } else if (codec->id == AV_CODEC_ID_WEBP) {
        // WebP's YUV is BT.601 at every size: that is how it is decoded.
        yuv_colour_tag(c, YuvColour{AVCOL_SPC_SMPTE170M, AVCOL_RANGE_MPEG});
    } else {
        yuv_colour_tag(c, yuv_colour_for_size(width, height));
    }
    if (codec_id == AV_CODEC_ID_MPEG2VIDEO)
        c->max_b_frames = 2;
    else if (codec_id == AV_CODEC_ID_MPEG1VIDEO)
        c->mb_decision = 2;
    if (wants_global_header(oc))
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Every core, as the command-line tool uses.
    c->thread_count = 0;
    return st;
}

bool open_video(AVFormatContext*, AVStream* st)
{
    AVCodecContext* c = video.enc.get();
    if (c == nullptr)
        return false;
    AVDictionary* options = nullptr;
    const ExportPreset* preset = video_export_preset();
    if (preset != nullptr && *preset->codec_options != 0)
        av_dict_parse_string(&options, preset->codec_options, "=", ":", 0);
    int err = avcodec_open2(c, c->codec, &options);
    av_dict_free(&options);
    if (err < 0) {
        ffmpeg::report("could not open codec\n", err);
        return false;
    }
    err = avcodec_parameters_from_context(st->codecpar, c);
    if (err < 0) {
        ffmpeg::report("could not open codec\n", err);
        return false;
    }
    video.pictures.clear();
    video.picture = nullptr;
    if (free_picture(c, err) == nullptr) {
        ffmpeg::report("Could not allocate picture\n", err);
        return false;
    }
    video.tmp_picture.reset(av_frame_alloc());
    if (!video.tmp_picture) {
        std::fputs("Could not allocate temporary picture\n", stderr);
        return false;
    }
    return true;
}

bool write_video_frame(AVFormatContext* oc, AVStream* st, int index, unsigned char* pixels,
                       int key, int sw, int sh)
{
    AVCodecContext* c = video.enc.get();
    AVFrame* tmp = video.tmp_picture.get();
    if (c == nullptr || tmp == nullptr || pixels == nullptr)
        return false;
    // The whole source picture is scaled to the encoder's size (a paletted
    // one's in RGB first).
    const bool paletted = c->pix_fmt == AV_PIX_FMT_PAL8;
    if (paletted && !video.rgb_picture) {
        video.rgb_picture.reset(av_frame_alloc());
        AVFrame* rgb = video.rgb_picture.get();
        if (rgb == nullptr)
            return false;
        rgb->format = AV_PIX_FMT_RGB24;
        rgb->width = c->width;
        rgb->height = c->height;
        if (av_frame_get_buffer(rgb, 0) < 0)
            return false;
    }
    if (!video.scaler.setup(sw, sh, AV_PIX_FMT_RGB24, c->width, c->height,
                            paletted ? AV_PIX_FMT_RGB24 : c->pix_fmt,
                            SWS_BICUBIC, YuvColour{c->colorspace, c->color_range})) {
        std::fputs("Cannot initialize the conversion context\n", stderr);
        return false;
    }
    // Everything in the picture is about to be written: a free one will do.
    int err = 0;
    AVFrame* pic = free_picture(c, err);
    if (pic == nullptr) {
        ffmpeg::report("Could not allocate picture\n", err);
        return false;
    }
    if (!ffmpeg::wrap_rgb(tmp, pixels, sw, sh)) {
        std::fputs("Could not allocate temporary picture\n", stderr);
        return false;
    }
    const bool scaled = video.scaler.scale(tmp, paletted ? video.rgb_picture.get() : pic);
    av_frame_unref(tmp);
    if (!scaled) {
        std::fputs("Cannot initialize the conversion context\n", stderr);
        return false;
    }
    if (paletted) {
        const AVFrame* rgb = video.rgb_picture.get();
        quantize_rgb(rgb->data[0], c->width, c->height, rgb->linesize[0], pic->data[0],
                     pic->linesize[0], reinterpret_cast<uint32_t*>(pic->data[1]));
    }

    video.picture = pic;
    return send_picture(oc, st, c, pic, index, key);
}

bool repeat_video_frame(AVFormatContext* oc, AVStream* st, int index)
{
    AVCodecContext* c = video.enc.get();
    AVFrame* pic = video.picture;
    if (c == nullptr || pic == nullptr || pic->pts == AV_NOPTS_VALUE)
        return false;
    return send_picture(oc, st, c, pic, index, 0);
}

bool flush_video(AVFormatContext* oc, AVStream* st)
{
    AVCodecContext* c = video.enc.get();
    if (c == nullptr || !avcodec_is_open(c))
        return false;
    return encode_and_write(oc, st, c, nullptr, "Error while writing video frame\n");
}

void close_video(AVFormatContext*, AVStream*)
{
    video = VideoState{};
}
