/*
 * Turns a sound file into blocks of 48 kHz stereo floats that the caller pulls in order. Opening
 * goes from cheap tests to costly ones: the file's type, the arithmetic of a WAV header, then
 * libavformat's probing and the decoder. After that read() copies from a buffer which refill()
 * fills by passing packets through the decoder and the resampler, so memory follows the size of a
 * decoded frame and not the length of the file. The reader keeps a State only after a successful
 * open, and its failed flag stays set until the next open. sound_file_check() runs the same path
 * to the end to measure the real length.
 */
#include "media/sound_reader.h"

#include "files/file_errors.h"
#include "media/ffmpeg_guards.h"
#include "texts/media_texts.h"
#include "texts/take_texts.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// swr_free() wants the address of the pointer so that it can null it; the parameter is a copy, so
// its address serves.
struct ResamplerFreer {
    void operator()(SwrContext* swr) const { swr_free(&swr); }
};

// Probing reads at most this much of a file that does not say what it is.
const char kProbeBytes[] = "1000000";
const char kAnalyzeMicroseconds[] = "2000000";

// Chooses the unit by size: 5400 gives 1.5 with the hours text, 90 gives 1.5 with the minutes
// text, 12 gives 12.00 seconds. Both chains of tests must keep the same limits, or the number
// would be shown with the wrong unit.
std::string seconds_text(double seconds)
{
    char text[32];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%.1f", seconds / 3600);
    else if (seconds >= 60)
        std::snprintf(text, sizeof text, "%.1f", seconds / 60);
    else
        std::snprintf(text, sizeof text, "%.2f", seconds);
    return texts::format(seconds >= 3600 ? texts::duration_hours
                         : seconds >= 60 ? texts::duration_minutes
                                         : texts::seconds,
                         text);
}

// Builds the value byte by byte, so neither the machine's byte order nor the alignment of `p`
// matters: 44 AC 00 00 gives 44100. The caller makes sure that four bytes are there.
uint32_t le32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// For a RIFF/WAVE file: what its header says the sound lasts, and whether
// the file holds that much. libavformat quietly takes a WAV cut short (or a
// header claiming hours) as the sound that is there; a take is not to.
// False when the file is no WAV or says nothing of its length.
bool wav_header(const std::string& path, double& seconds, bool& whole)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st;
    // Only the first 64 KiB are looked at; a data chunk that starts beyond them counts as a length
    // not known.
    unsigned char head[65536];
    ssize_t got = 0;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        got = ::pread(fd, head, sizeof head, 0);
    ::close(fd);
    // `got` is still 0 for anything but a regular file and -1 after a failed read, so this one
    // test covers both before the bytes are compared.
    if (got < 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return false;
    uint32_t byte_rate = 0;
    // Walks the chunks, each a 4-byte name, a 4-byte size and its content. The condition keeps the
    // 8 bytes of name and size inside what was read.
    for (size_t at = 12; at + 8 <= size_t(got);) {
        const uint32_t size = le32(head + at + 4);
        // The byte rate sits 8 bytes into the chunk's content, at + 16, and takes 4 bytes, hence
        // the 20.
        if (std::memcmp(head + at, "fmt ", 4) == 0 && at + 20 <= size_t(got))
            byte_rate = le32(head + at + 16);
        if (std::memcmp(head + at, "data", 4) == 0) {
            // 0 and ~0: a stream written without knowing its length.
            if (byte_rate == 0 || size == 0 || size == 0xffffffffu)
                return false;
            // With the data chunk at 36, a size of 176400 and a byte rate of 176400, the sound
            // lasts 1 second and the file must have at least 36 + 8 + 176400 = 176444 bytes.
            seconds = double(size) / byte_rate;
            whole = uint64_t(at) + 8 + size <= uint64_t(st.st_size);
            return true;
        }
        // RIFF pads a chunk of odd size to an even one without counting the pad: a size of 5 moves
        // on by 8 + 5 + 1 = 14.
        at += 8 + size_t(size) + (size & 1);
    }
    return false;
}

}  // namespace

// The type is tested on the open descriptor and not on the path, so the file tested is the one
// handed back. The caller owns the descriptor and closes it.
int sound_open_regular(const std::string& path, std::string& why)
{
    // O_NONBLOCK: a FIFO opens at once here instead of waiting for a writer,
    // and is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = texts::format(texts::sound_not_opened, file_error_text(errno));
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = texts::tr(texts::sound_not_regular);
        return -1;
    }
    // The flag was needed just for the opening; the caller gets a descriptor with ordinary
    // blocking reads.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// What one open file needs, freed together. `pending` holds whole left and right pairs, and those
// before `pending_at` have been given out already.
struct SoundReader::State {
    ffmpeg::Input in;
    ffmpeg::CodecContext dec;
    std::unique_ptr<SwrContext, ResamplerFreer> swr;
    ffmpeg::Packet packet{av_packet_alloc()};
    ffmpeg::Frame frame{av_frame_alloc()};
    int stream = -1;
    double declared = 0;
    std::vector<float> pending;  // converted samples not given out yet
    size_t pending_at = 0;       // in floats
    bool input_ended = false, drained = false, failed = false;
    int64_t position = 0;
    int bad_packets = 0;

    // Converts what the decoder gives into `pending`; false at the end.
    bool refill();
};

SoundReader::SoundReader() = default;
SoundReader::~SoundReader() = default;

bool SoundReader::open(const std::string& path, std::string& why)
{
    // Dropped first, so that after a failed open the reader answers as closed: read() gives -1 and
    // failed() is true.
    s_.reset();
    // The file type first: libavformat would wait on a FIFO for ever.
    const int fd = sound_open_regular(path, why);
    if (fd < 0)
        return false;
    ::close(fd);
    auto s = std::make_unique<State>();
    if (!s->packet || !s->frame) {
        why = texts::tr(texts::out_of_memory);
        return false;
    }
    double header_seconds = 0;
    bool whole = true;
    // A header that promises more than the file holds is refused here. When the promise is also
    // over the maximum, the message speaks of that length instead of a file cut short.
    if (wav_header(path, header_seconds, whole) && !whole) {
        why = header_seconds > kSoundMaxSeconds
                  ? texts::format(texts::sound_header_over_maximum, seconds_text(header_seconds),
                                  seconds_text(kSoundMaxSeconds))
                  : texts::format(texts::sound_cut_short, seconds_text(header_seconds));
        return false;
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "probesize", kProbeBytes, 0);
    av_dict_set(&options, "analyzeduration", kAnalyzeMicroseconds, 0);
    AVFormatContext* ctx = nullptr;
    // "file:" keeps a ':' in the name from reading as a protocol.
    int err = avformat_open_input(&ctx, ("file:" + path).c_str(), nullptr, &options);
    // avformat_open_input() leaves the options it did not use in the dictionary, so it is freed
    // whether or not the opening worked.
    av_dict_free(&options);
    if (err < 0) {
        std::fprintf(stderr, "Cannot open %s as sound: %s\n", path.c_str(),
                     ffmpeg::error_text(err).c_str());
        why = texts::tr(texts::sound_unreadable);
        return false;
    }
    // Owned from here on. When the opening fails libavformat frees the context itself, so the
    // return above has nothing to free.
    s->in.reset(ctx);
    ctx->max_analyze_duration = 2 * AV_TIME_BASE;
    if (avformat_find_stream_info(ctx, nullptr) < 0) {
        why = texts::tr(texts::sound_unreadable);
        return false;
    }
    const AVCodec* codec = nullptr;
    s->stream = av_find_best_stream(ctx, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (s->stream < 0 || codec == nullptr) {
        why = texts::tr(texts::sound_no_audio_track);
        return false;
    }
    AVStream* st = ctx->streams[s->stream];
    // The stream's own duration comes first, in units of its time base: 441000 at 1/44100 is 10
    // seconds. The container's, in microseconds, is the second choice, since it may cover other
    // streams too. With neither, `declared` stays 0, for unknown.
    if (st->duration > 0 && st->duration != AV_NOPTS_VALUE)
        s->declared = double(st->duration) * av_q2d(st->time_base);
    else if (ctx->duration > 0)
        s->declared = double(ctx->duration) / AV_TIME_BASE;
    // This stops just what a file declares; one of unknown length passes, and sound_file_check()
    // counts its samples.
    if (s->declared > kSoundMaxSeconds) {
        why = texts::format(texts::sound_over_maximum, seconds_text(s->declared), seconds_text(kSoundMaxSeconds));
        return false;
    }
    s->dec.reset(avcodec_alloc_context3(codec));
    if (!s->dec || avcodec_parameters_to_context(s->dec.get(), st->codecpar) < 0 ||
        avcodec_open2(s->dec.get(), codec, nullptr) < 0) {
        why = texts::tr(texts::sound_not_decodable);
        return false;
    }
    if (s->dec->ch_layout.nb_channels <= 0 || s->dec->sample_rate <= 0) {
        why = texts::tr(texts::sound_no_channels_or_rate);
        return false;
    }
    // Other streams (a video's pictures) are never read.
    for (unsigned i = 0; i < ctx->nb_streams; ++i)
        if (int(i) != s->stream)
            ctx->streams[i]->discard = AVDISCARD_ALL;
    s_ = std::move(s);
    return true;
}

// Each turn asks the decoder for a frame first and reads another packet only when it wants more
// input. A turn that yields no samples goes round again, so true means that `pending` has
// something in it.
bool SoundReader::State::refill()
{
    pending.clear();
    pending_at = 0;
    while (pending.empty()) {
        if (drained)
            return false;
        int err = avcodec_receive_frame(dec.get(), frame.get());
        if (err == AVERROR_EOF) {
            drained = true;
            continue;
        }
        if (err == 0) {
            // Made from the first decoded frame, which carries the real format, layout and rate of
            // the samples, and then kept, because the resampler carries samples over from one
            // frame to the next.
            if (!swr) {
                SwrContext* made = nullptr;
                AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
                if (swr_alloc_set_opts2(&made, &stereo, AV_SAMPLE_FMT_FLT, kSoundRate,
                                        &frame->ch_layout, AVSampleFormat(frame->format),
                                        frame->sample_rate, 0, nullptr) < 0 ||
                    swr_init(made) < 0) {
                    swr_free(&made);
                    failed = true;
                    return false;
                }
                swr.reset(made);
            }
            // An upper bound, not the exact count: 1024 samples at 44100 become about 1115 at
            // 48000. The buffer is sized for the bound and cut to what was really written; a
            // negative result counts as 0 in both sizes.
            const int room = swr_get_out_samples(swr.get(), frame->nb_samples);
            pending.resize(size_t(std::max(room, 0)) * kSoundChannels);
            uint8_t* out = reinterpret_cast<uint8_t*>(pending.data());
            const int got = swr_convert(swr.get(), &out, room,
                                        const_cast<const uint8_t**>(frame->extended_data),
                                        frame->nb_samples);
            av_frame_unref(frame.get());
            pending.resize(size_t(std::max(got, 0)) * kSoundChannels);
            continue;
        }
        // EAGAIN means that the decoder needs another packet; other errors here end the reading
        // for good.
        if (err != AVERROR(EAGAIN)) {
            failed = true;
            return false;
        }
        if (input_ended) {
            // What the resampler still holds, then the end.
            if (swr) {
                const int room = swr_get_out_samples(swr.get(), 0);
                if (room > 0) {
                    pending.resize(size_t(room) * kSoundChannels);
                    uint8_t* out = reinterpret_cast<uint8_t*>(pending.data());
                    const int got = swr_convert(swr.get(), &out, room, nullptr, 0);
                    pending.resize(size_t(std::max(got, 0)) * kSoundChannels);
                }
                swr.reset();
                if (!pending.empty())
                    return true;
            }
            drained = true;
            continue;
        }
        err = av_read_frame(in.get(), packet.get());
        if (err < 0) {
            input_ended = true;
            // A null packet tells the decoder that no more input comes, so that it gives out the
            // frames it still holds.
            avcodec_send_packet(dec.get(), nullptr);
            continue;
        }
        if (packet->stream_index == stream && avcodec_send_packet(dec.get(), packet.get()) < 0)
            ++bad_packets;  // a damaged packet: the rest still plays
        av_packet_unref(packet.get());
        // Counted over the whole file and not in a row: the 51st damaged packet ends it.
        if (bad_packets > 50) {
            failed = true;
            return false;
        }
    }
    return true;
}

// Fills `out` across as many decoded frames as it takes, so a count below `samples` means the end
// or a failure. When decoding fails after some samples were copied, they are returned first and
// the next call gives -1.
long SoundReader::read(float* out, long samples)
{
    if (!s_ || s_->failed)
        return -1;
    long given = 0;
    while (given < samples) {
        if (s_->pending_at >= s_->pending.size() && !s_->refill())
            break;
        // Both limits are whole pairs, so the division by kSoundChannels below loses nothing.
        const size_t floats = std::min(size_t(samples - given) * kSoundChannels,
                                       s_->pending.size() - s_->pending_at);
        std::memcpy(out + given * kSoundChannels, s_->pending.data() + s_->pending_at,
                    floats * sizeof(float));
        s_->pending_at += floats;
        given += long(floats / kSoundChannels);
    }
    s_->position += given;
    if (given == 0 && s_->failed)
        return -1;
    return given;
}

double SoundReader::declared_seconds() const
{
    return s_ ? s_->declared : 0;
}

bool SoundReader::failed() const
{
    return !s_ || s_->failed;
}

int64_t SoundReader::position() const
{
    return s_ ? s_->position : 0;
}

// Decodes a second at a time and keeps none of it. `seconds` is set once the reading stops, even
// if a later test then refuses the file.
bool sound_file_check(const std::string& path, double& seconds, std::string& why)
{
    seconds = 0;
    SoundReader reader;
    if (!reader.open(path, why))
        return false;
    std::vector<float> block(size_t(kSoundRate) * kSoundChannels);
    // 3600 seconds at 48000 are 172,800,000 samples; the count stops a file whose header gives no
    // length or too short a one.
    const int64_t most = int64_t(kSoundMaxSeconds * kSoundRate);
    long n;
    while ((n = reader.read(block.data(), kSoundRate)) > 0)
        if (reader.position() > most) {
            why = texts::format(texts::sound_longer_than_maximum, seconds_text(kSoundMaxSeconds));
            return false;
        }
    seconds = double(reader.position()) / kSoundRate;
    // Cut short: the header promises more than the file holds.
    const double declared = reader.declared_seconds();
    // Leaves room for headers that round or estimate: 100 declared seconds need at least 96.95
    // read, and 1 second needs 0.92. Tested before the decoding failure, so a file that breaks off
    // early is reported with both lengths.
    if (declared > 0 && seconds < declared * 0.97 - 0.05) {
        why = texts::format(texts::sound_partly_read, seconds_text(declared), seconds_text(seconds));
        return false;
    }
    if (n < 0 || reader.failed()) {
        why = texts::tr(texts::sound_damaged);
        return false;
    }
    if (reader.position() == 0) {
        why = texts::tr(texts::sound_no_samples);
        return false;
    }
    return true;
}
