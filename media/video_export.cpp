// Video export: every capture is written `duration` times at 30 real frames
// per second (or the rate a program set), the first copy an intra picture, in the container the file
// name asks for.
#include "media/ffmpeg_guards.h"
#include "files/printable_text.h"
#include "files/file_replacement.h"
#include "files/sequence_replacement.h"
#include "media/export_cancel.h"
#include "media/media_progress.h"
#include "media/test_file.h"
#include "media/video_encoder.h"
#include "media/console_lock.h"
#include "media/export_preset.h"
#include "media/video_export_stream.h"
#include "media/video_file_writer.h"
#include "media/sound_track_writer.h"
#include "media/video_output_check.h"
#include "hooks/host_hooks.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <sys/stat.h>

namespace {

const char kCannotWrite[] = "AV_WRITE: could not write to file";

// The output context with its file; closes and frees on every path.
struct Output {
    AVFormatContext* oc = nullptr;
    AVStream* video = nullptr;
    ~Output()
    {
        if (video != nullptr)
            close_video(oc, video);
        if (oc != nullptr) {
            if (!(oc->oformat->flags & AVFMT_NOFILE))
                avio_closep(&oc->pb);
            avformat_free_context(oc);
        }
    }
};

// An existing file must open for writing (appending changes nothing); a new
// one is made by the export itself.
bool target_writable(const char* path)
{
    struct stat st {};
    return stat(path, &st) != 0 || test_file(path, "a+");
}

}  // namespace

struct VideoFileWriter::State {
    explicit State(const char* target) : path(target), file(target) {}
    std::string path;
    // The new file is written beside the target and replaces it only when
    // complete: a failure part way leaves an existing file as it was.
    FileReplacement file;
    bool own_file = true;
    // A sequence of pictures is written the same way, as a whole.
    std::unique_ptr<SequenceReplacement> sequence;
    Output out;
    int index = 0;  // real frames written
    // The film's sound, muxed as the pictures are written; for a sequence
    // of pictures, a WAV of the same name beside them when done.
    std::unique_ptr<SoundTrackWriter> sound;
    bool sound_beside = false;
};

VideoFileWriter::VideoFileWriter() = default;
VideoFileWriter::~VideoFileWriter() = default;

bool VideoFileWriter::open(const char* path, int width, int height)
{
    s_.reset();
    if (path == nullptr)
        return false;
    // The container comes first: a name whose container holds no pictures
    // is refused before the file test can create anything.
    bool deduced;
    const AVOutputFormat* fmt = export_container(path, &deduced);
    if (fmt != nullptr && !holds_pictures(fmt)) {
        ui_message(kCannotWrite);
        return false;
    }
    auto s = std::make_unique<State>(path);
    s->own_file = fmt == nullptr || !(fmt->flags & AVFMT_NOFILE);
    if (!target_writable(path) || (s->own_file && !s->file.open())) {
        ui_message(kCannotWrite);
        return false;
    }
    if (!deduced)
        std::printf("Could not deduce output format from file extension: using MPEG.\n");
    if (fmt == nullptr) {
        std::fputs("Could not find suitable output format\n", stderr);
        return false;
    }

    Output& out = s->out;
    // A sequence of pictures is written by the numbered names.
    const ExportPreset* preset = video_export_preset();
    std::string target = path;
    if (preset != nullptr && preset->sequence) {
        const std::string name = path;
        const std::string::size_type dot = name.rfind('.');
        s->sequence = std::make_unique<SequenceReplacement>(
            name.substr(0, dot), dot == std::string::npos ? "" : name.substr(dot));
        if (!s->sequence->open()) {
            ui_message(kCannotWrite);
            return false;
        }
        target = s->sequence->temporary_pattern();
    }
    int err = avformat_alloc_output_context2(&out.oc, fmt, nullptr, target.c_str());
    if (err < 0 || out.oc == nullptr) {
        ffmpeg::report("video write: Memory error\n", err);
        return false;
    }
    out.video = add_video_stream(out.oc, fmt->video_codec, width, height);
    if (out.video == nullptr)
        return false;
    if (!open_video(out.oc, out.video))
        return false;
    if (!video_export_sound().empty()) {
        if (!sound_track_fits(out.oc->oformat)) {
            s->sound_beside = true;
        } else {
            s->sound = std::make_unique<SoundTrackWriter>();
            if (!s->sound->add(out.oc, video_export_sound(), video_export_sound_start(),
                               video_export_rate()))
                return false;
        }
    }
    // After the encoder is open, so that the stream shows its real settings.
    {
        std::lock_guard<std::mutex> whole(console_lock());
        av_dump_format(out.oc, 0, printable(path).c_str(), 1);  // a name cannot drive the terminal
    }

    if (s->own_file) {
        // "file:" keeps a ':' in the name from reading as a protocol.
        const std::string written = "file:" + s->file.path();
        err = avio_open(&out.oc->pb, written.c_str(), AVIO_FLAG_WRITE);
        if (err < 0) {
            std::fprintf(stderr, "Could not open '%s'\n", path);
            ffmpeg::report("", err);
            return false;
        }
        // A muxer that reads its file back (.mp4 putting its index first)
        // reads the file being written, not the target.
        av_freep(&out.oc->url);
        out.oc->url = av_strdup(written.c_str());
        if (out.oc->url == nullptr)
            return false;
    }
    AVDictionary* muxer_options = nullptr;
    if (preset != nullptr && *preset->muxer_options != 0)
        av_dict_parse_string(&muxer_options, preset->muxer_options, "=", ":", 0);
    err = avformat_write_header(out.oc, &muxer_options);
    av_dict_free(&muxer_options);
    if (err < 0) {
        ffmpeg::report("Invalid output format parameters\n", err);
        return false;
    }
    s_ = std::move(s);
    return true;
}

bool VideoFileWriter::write(const unsigned char* rgb, int sw, int sh, int duration)
{
    if (!s_)
        return false;
    Output& out = s_->out;
    // The copies after the first are the same picture: converted once.
    for (int i = 0; i < duration; i++) {
        // Given up: everything written so far goes with the state.
        if (export_cancel_requested()) {
            abandon();
            return false;
        }
        const bool ok =
            i == 0 ? write_video_frame(out.oc, out.video, ++s_->index,
                                       const_cast<unsigned char*>(rgb), 1, sw, sh)
                   : repeat_video_frame(out.oc, out.video, ++s_->index);
        if (!ok) {
            s_.reset();
            return false;
        }
        if (s_->sequence)
            s_->sequence->written(s_->index);
        media_progress_picture_written();
    }
    if (s_->sound &&
        !s_->sound->write_until(out.oc, sound_samples_for_frames(s_->index, video_export_rate()))) {
        s_.reset();
        return false;
    }
    return true;
}

void VideoFileWriter::abandon()
{
    if (s_ && s_->out.oc != nullptr)
        av_write_trailer(s_->out.oc);
    s_.reset();
}

bool VideoFileWriter::finish()
{
    if (!s_)
        return false;
    std::unique_ptr<State> s = std::move(s_);
    Output& out = s->out;
    if (!flush_video(out.oc, out.video))
        return false;
    // The sound lasts exactly the film.
    if (s->sound &&
        !s->sound->finish(out.oc, sound_samples_for_frames(s->index, video_export_rate())))
        return false;
    int err = av_write_trailer(out.oc);
    if (err == 0 && s->own_file)
        err = out.oc->pb->error;
    if (err < 0) {
        ffmpeg::report("Error while writing video frame\n", err);
        return false;
    }
    if (s->own_file) {
        avio_closep(&out.oc->pb);
        if (!s->file.commit()) {
            std::fprintf(stderr, "Could not write '%s': %s\n", s->path.c_str(),
                         std::strerror(errno));
            return false;
        }
    }
    // The sound before the pictures take their names: a sound that cannot
    // be written leaves no pictures either.
    if (s->sound_beside &&
        !write_film_sound_wav(film_sound_wav_name(s->path), s->index, video_export_rate()))
        return false;
    if (s->sequence && !s->sequence->commit()) {
        std::fprintf(stderr, "Could not write '%s': %s\n", s->path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool VideoEncoder::avffmpeg_write(ImgList* list, const char* path, int width, int height)
{
    if (list == nullptr || path == nullptr)
        return false;
    if (width <= 0 || height <= 0) {
        width = list->width;
        height = list->height;
    }
    VideoFileWriter writer;
    if (!writer.open(path, width, height))
        return false;
    for (ImgNode* node = list->first; node != nullptr; node = node->next)
        if (!writer.write(node->frame->GetData(), list->width, list->height, node->duration))
            return false;
    return writer.finish();
}

bool VideoEncoder::mpg_write(ImgList* list, const char* path, int width, int height)
{
    return avffmpeg_write(list, path, width, height);
}

bool VideoEncoder::avi_write(char* path, ImgList* list, int, int, int64_t, bool, bool,
                             int width, int height)
{
    return avffmpeg_write(list, path, width, height);
}
