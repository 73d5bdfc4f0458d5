// Video import: decodes the first video stream of a file and rebuilds the
// captures of a stop-motion animation from runs of pictures.
#include "media/capture_sink.h"
#include "files/printable_text.h"
#include "media/ffmpeg_guards.h"
#include "media/ffmpeg_scaler.h"
#include "media/media_progress.h"
#include "media/picture_orientation.h"
#include "media/video_encoder.h"
#include "take/take_list.h"

extern "C" {
#include <libavutil/display.h>
}

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Set by avi_read only; mpg_read uses whatever the last avi_read chose.
int _zivo_load_mode = 0;

const int kFrameTime = 3;

std::unique_ptr<zivo::Frame> new_frame(int width, int height)
{
    return std::make_unique<zivo::Frame>(width, height);
}

// One import: the decoder, the scaler to the target's size and the capture
// being built, which is handed on once its run has ended: only the current
// run is held. Every member releases itself, so a return anywhere is clean.
class Importer {
public:
    Importer(VideoEncoder& enc, CaptureSink& sink)
        : enc_(enc), sink_(sink), width_(sink.width()), height_(sink.height())
    {
    }
    void run(const char* path);

private:
    bool open(const char* path);
    bool decode(const AVPacket* pkt);
    bool receive();
    bool convert(const AVFrame* picture, unsigned char* rgb);
    void take(const AVFrame* picture);
    void flush_pending();
    bool room_for_capture();

    void expect_pictures();

    VideoEncoder& enc_;
    CaptureSink& sink_;
    const int width_, height_;
    int mode_ = _zivo_load_mode;
    ffmpeg::Input input_;
    ffmpeg::CodecContext dec_;
    ffmpeg::Frame picture_;
    ffmpeg::Frame rgb_;  // describes the target block of each conversion
    ffmpeg::FrameScaler scaler_;
    int stream_ = -1;
    int turn_ = 0;  // degrees clockwise that show the picture upright
    std::vector<unsigned char> unturned_;  // the picture before it is turned
    std::unique_ptr<zivo::Frame> pending_;  // first picture of the current run
    int run_ = 0;
    std::unique_ptr<zivo::Frame> scratch_;  // comparison picture, mode 2
    int kept_ = 0;       // captures handed on
    bool full_ = false;  // memory ran short or nobody wants more: stopped
};

bool Importer::open(const char* path)
{
    AVFormatContext* fmt = nullptr;
    // "file:" first: a name that reads like a protocol ("concat:", "http:")
    // is still the user's file.
    int err = avformat_open_input(&fmt, ("file:" + std::string(path)).c_str(), nullptr, nullptr);
    if (err < 0) {
        std::fprintf(stderr, "Could not open '%s'\n  (%s)\n", path,
                     ffmpeg::error_text(err).c_str());
        return false;
    }
    input_.reset(fmt);
    err = avformat_find_stream_info(fmt, nullptr);
    if (err < 0) {
        ffmpeg::report("Could not find stream information\n", err);
        return false;
    }
    av_dump_format(fmt, 0, printable(path).c_str(), 0);  // a name cannot drive the terminal

    for (unsigned i = 0; i < fmt->nb_streams; i++) {
        if (fmt->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            stream_ = static_cast<int>(i);
            break;
        }
    }
    if (stream_ < 0)
        return false;

    // A phone stores an upright video lying down, with a display matrix
    // that players turn it by: so do we.
    if (const uint8_t* matrix =
            av_stream_get_side_data(fmt->streams[stream_], AV_PKT_DATA_DISPLAYMATRIX, nullptr)) {
        const double degrees = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
        if (!std::isnan(degrees))
            turn_ = ((int(std::lround(degrees / 90)) % 4) + 4) % 4 * 90;
    }

    const AVCodecParameters* par = fmt->streams[stream_]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (codec == nullptr) {
        std::fprintf(stderr, "Unsupported codec '%s'\n", avcodec_get_name(par->codec_id));
        return false;
    }
    dec_.reset(avcodec_alloc_context3(codec));
    if (!dec_)
        return false;
    err = avcodec_parameters_to_context(dec_.get(), par);
    if (err < 0) {
        ffmpeg::report("Could not copy codec parameters\n", err);
        return false;
    }
    // Let the decoder use every core, as the command-line tool does.
    dec_->thread_count = 0;
    err = avcodec_open2(dec_.get(), codec, nullptr);
    if (err < 0) {
        ffmpeg::report("could not open codec\n", err);
        return false;
    }
    picture_.reset(av_frame_alloc());
    rgb_.reset(av_frame_alloc());
    return picture_ && rgb_;
}

// Packed RGB at the target's size, straight into `rgb` (rows of width*3
// bytes); a picture shown turned is scaled to the turned size, then turned.
bool Importer::convert(const AVFrame* picture, unsigned char* rgb)
{
    const bool quarter = turn_ == 90 || turn_ == 270;
    const int w = quarter ? height_ : width_, h = quarter ? width_ : height_;
    if (!scaler_.setup(picture->width, picture->height,
                       static_cast<AVPixelFormat>(picture->format), w, h, AV_PIX_FMT_RGB24,
                       SWS_FAST_BILINEAR, yuv_colour_of_picture(picture))) {
        std::fputs("Cannot initialize the conversion context\n", stderr);
        return false;
    }
    unsigned char* target = rgb;
    if (turn_ != 0) {
        unturned_.resize(size_t(w) * h * 3 + ffmpeg::kSourcePadding);
        target = unturned_.data();
    }
    if (!ffmpeg::wrap_rgb(rgb_.get(), target, w, h))
        return false;
    const bool ok = scaler_.scale(picture, rgb_.get());
    av_frame_unref(rgb_.get());
    if (ok && turn_ != 0)
        orient_rgb(target, w, h, orientation_of_turn(turn_), rgb);
    return ok;
}

void Importer::flush_pending()
{
    if (pending_) {
        const bool wanted = sink_.put(pending_.release(), kFrameTime, run_);
        run_ = 0;
        kept_ += 1;
        media_progress_capture_kept();
        if (!wanted)
            full_ = true;
    }
}

// A file of a few hundred kilobytes can hold thousands of key frames, each a
// capture of its own: a new capture is kept only while memory allows it.
// Otherwise the import stops with what it has, which stays usable.
bool Importer::room_for_capture()
{
    if (full_)
        return false;
    if (sink_.room_for_picture())
        return true;
    flush_pending();
    full_ = true;
    std::fprintf(stderr,
                 "Video import stopped: not enough memory for more captures (%d captures kept)\n",
                 kept_);
    return false;
}

// One decoded picture is one real frame: it lengthens the pending capture or
// starts a new one.
void Importer::take(const AVFrame* picture)
{
    if (full_)
        return;
    media_progress_picture_read();
    const int w = width_, h = height_;
    unsigned char* kept = pending_ ? pending_->GetData() : nullptr;
    unsigned char* fresh = nullptr;
    if (mode_ == 2 && kept != nullptr) {
        if (!scratch_ && !room_for_capture())
            return;
        if (!scratch_)
            scratch_ = new_frame(w, h);
        if (!convert(picture, scratch_->GetData()))
            return;
        fresh = scratch_->GetData();
    }
    // Only comparison needs the new pixels; the other modes decide on the
    // picture's own key mark and convert only pictures they keep.
    if (enc_.verify_frame_duplication(kept, fresh, mode_, w, h, picture->key_frame)) {
        run_ += 1;
        return;
    }
    if (fresh == nullptr && !room_for_capture())
        return;
    flush_pending();
    if (full_)
        return;
    if (fresh != nullptr) {
        pending_ = std::move(scratch_);
    } else {
        auto frame = new_frame(w, h);
        if (!convert(picture, frame->GetData()))
            return;
        pending_ = std::move(frame);
    }
    run_ = 1;
}

// Sends one packet (null drains the decoder) and takes every picture that
// comes out. False once the decoder has nothing more to give.
bool Importer::decode(const AVPacket* pkt)
{
    int err = avcodec_send_packet(dec_.get(), pkt);
    if (err == AVERROR(EAGAIN)) {
        // Pictures are waiting: take them, then the packet goes in.
        if (!receive())
            return false;
        err = avcodec_send_packet(dec_.get(), pkt);
    }
    if (err < 0 && err != AVERROR_EOF) {
        // A damaged packet: say so and go on with the next one.
        ffmpeg::report("Error while decoding video frame\n", err);
        return pkt != nullptr;
    }
    return receive();
}

// Takes every picture the decoder has ready. False when it is drained or
// failed, true when it wants more input.
bool Importer::receive()
{
    for (;;) {
        int err = avcodec_receive_frame(dec_.get(), picture_.get());
        if (err == AVERROR(EAGAIN))
            return true;
        if (err == AVERROR_EOF)
            return false;
        if (err < 0) {
            ffmpeg::report("Error while decoding video frame\n", err);
            return false;
        }
        take(picture_.get());
        av_frame_unref(picture_.get());
    }
}

// The stream's length, where the container tells it, for a progress line.
void Importer::expect_pictures()
{
    const AVStream* st = input_->streams[stream_];
    long pictures = st->nb_frames > 0 ? static_cast<long>(st->nb_frames) : 0;
    if (pictures == 0 && st->duration > 0 && st->avg_frame_rate.num > 0)
        pictures = static_cast<long>(av_q2d(st->time_base) * st->duration *
                                     av_q2d(st->avg_frame_rate) + 0.5);
    media_progress_expect(pictures);
}

void Importer::run(const char* path)
{
    if (width_ <= 0 || height_ <= 0 || !open(path))
        return;
    expect_pictures();
    if (dec_->width != width_ || dec_->height != height_) {
        std::fputs("Input resolution differs from ZIVO defaults -", stderr);
        std::fprintf(stderr, "(%d, %d) - scaling video\n", dec_->width, dec_->height);
    }
    ffmpeg::Packet pkt(av_packet_alloc());
    if (!pkt)
        return;
    int err = 0;
    while (!full_ && (err = av_read_frame(input_.get(), pkt.get())) >= 0) {
        if (pkt->stream_index == stream_)
            decode(pkt.get());
        av_packet_unref(pkt.get());
    }
    if (full_)
        return;
    if (err != AVERROR_EOF)
        ffmpeg::report("Error while reading the file\n", err);
    // Pictures the decoder still holds are real frames too.
    while (!full_ && decode(nullptr)) {
    }
    flush_pending();
}

}  // namespace

bool VideoEncoder::avi_read(ImgList* list, const char* path, int load_mode)
{
    _zivo_load_mode = load_mode;
    return avffmpeg_read(list, path);
}

void set_video_load_mode(int load_mode)
{
    _zivo_load_mode = load_mode;
}

bool VideoEncoder::mpg_read(ImgList* list, const char* path)
{
    return avffmpeg_read(list, path);
}

bool VideoEncoder::avffmpeg_read(ImgList* list, const char* path)
{
    if (list == nullptr) {
        std::fprintf(stderr, "ZIVO Load Mode %d\n", _zivo_load_mode);
        return true;
    }
    ListSink sink(list);
    return avffmpeg_read(sink, path);
}

bool VideoEncoder::avffmpeg_read(CaptureSink& sink, const char* path)
{
    std::fprintf(stderr, "ZIVO Load Mode %d\n", _zivo_load_mode);
    if (path == nullptr)
        return true;
    Importer(*this, sink).run(path);
    return true;
}

bool VideoEncoder::verify_frame_duplication(unsigned char* a, unsigned char* b, int mode,
                                            int width, int height, int key)
{
    if (a == nullptr)
        return false;
    switch (mode) {
    case 0:
        return key == 0;
    case 1:
        return false;
    case 2:
        return verify_image_duplication(a, b, width, height);
    default:
        std::fprintf(stderr, "Invalid LOAD_MODE. Check preferences file. %d\n", mode);
        return false;
    }
}

bool VideoEncoder::verify_image_duplication(unsigned char* a, unsigned char* b, int width,
                                            int height)
{
    if (a == nullptr || b == nullptr || width <= 0 || height <= 0)
        return false;
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    double sum = 0.0;
    for (size_t i = 0, g = 1; i < pixels; i++, g += 3)
        sum += std::abs(static_cast<int>(a[g]) - static_cast<int>(b[g]));
    return sum < 0.5 * static_cast<double>(pixels);
}

int video_file_rate(const char* path)
{
    const int kUnknown = 30;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, ("file:" + std::string(path)).c_str(), nullptr, nullptr) < 0)
        return kUnknown;
    ffmpeg::Input input(fmt);
    if (avformat_find_stream_info(fmt, nullptr) < 0)
        return kUnknown;
    // The stream the import reads: the first video stream.
    AVStream* st = nullptr;
    for (unsigned i = 0; i < fmt->nb_streams && st == nullptr; i++)
        if (fmt->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            st = fmt->streams[i];
    if (st == nullptr)
        return kUnknown;
    const AVRational r = av_guess_frame_rate(fmt, st, nullptr);
    if (r.num <= 0 || r.den <= 0)
        return kUnknown;
    // A time base of 1/90000 or the like says nothing about the pictures.
    // Only the rates a take may have are kept: every writer takes them
    // (MPEG-1 refuses 7/s, for one), and other rates play as before, at 30.
    const long rate = std::lround(av_q2d(r));
    return rate >= 1 && rate <= 120 && take_rate_allowed(static_cast<int>(rate))
               ? static_cast<int>(rate)
               : kUnknown;
}
