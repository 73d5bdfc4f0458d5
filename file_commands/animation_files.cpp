/*
 * Picks how to read or write an animation from the ending of its name, and moves captures between
 * files, an ImgList and a CaptureSink. The import functions come in two forms, one filling a list
 * and one feeding a sink capture by capture. Writing takes either a whole list at once or goes
 * through AnimationWriter, which is opened, written to and finished in that order. The export
 * sound, its start, the rate and the load mode are settings shared with the video code, so they
 * must be in place before the calls that use them.
 */
#include "file_commands/animation_files.h"

#include "media/film_sound.h"
#include "files/printable_text.h"
#include "files/file_errors.h"

#include "media/capture_sink.h"
#include "media/jpeg_file.h"
#include "media/jpeg_list.h"
#include "media/take_import.h"
#include "media/video_encoder.h"
#include "media/video_file_writer.h"
#include "texts/export_texts.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>

namespace {

bool is_one_of(const std::string& ext, std::initializer_list<const char*> names)
{
    for (const char* e : names)
        if (ext == e)
            return true;
    return false;
}

// Only the ASCII letters A to Z change, whatever the locale; other bytes pass through.
std::string lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// Videos under the other names FFmpeg's containers go by, in any case:
// read as the .mpg and .mp4 files are, each saying so in its own words.
bool is_other_video(const std::string& ext)
{
    // These exact spellings have branches of their own in read_animation_file. Another casing
    // falls through to the lowered comparison: ".MP4" is not in this list, becomes ".mp4" below
    // and so counts as another video.
    if (is_one_of(ext, {".avi", ".AVI", ".mpg", ".MPG", ".mp4"}))
        return false;
    return is_one_of(lower(ext), {".avi", ".mpg", ".mp4", ".mov", ".m4v", ".mkv", ".webm",
                                  ".ts", ".mts", ".m2ts", ".ogv", ".3gp", ".flv", ".wmv",
                                  ".mxf", ".dv", ".vob", ".mpeg"});
}

void say(const char* text)
{
    // Flushed at once, because texts such as "Loading AVI..." end without a newline and could
    // otherwise stay in the buffer while the reading runs.
    std::fputs(text, stdout);
    std::fflush(stdout);
}

}  // namespace

std::string file_extension(const std::string& name)
{
    // The file's own ending: a dot in a folder's name is none.
    const std::string::size_type dot = name.rfind('.');
    const std::string::size_type slash = name.rfind('/');
    // In "a.b/c" the last dot is at 1 and the last slash at 3, so there is no ending. "a/b.tar.gz"
    // gives ".gz", dot included.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    return name.substr(dot);
}

bool read_animation_file(ImgList* list, const std::string& name, int load_mode,
                         AfterReading after_reading)
{
    ListSink sink(list);
    return read_animation_file(sink, name, load_mode, after_reading);
}

bool is_animation_file_name(const std::string& name)
{
    const std::string ext = file_extension(name);
    return is_one_of(ext, {".avi", ".AVI", ".ras", ".RAS", ".jpg", ".JPG", ".mpg", ".MPG", ".mp4"}) ||
           is_other_video(ext);
}

int animation_file_rate(const std::string& name)
{
    const std::string ext = file_extension(name);
    // Only videos are asked for their rate; still pictures and unknown endings get the default.
    if (is_one_of(ext, {".avi", ".AVI", ".mpg", ".MPG", ".mp4"}) || is_other_video(ext))
        return video_file_rate(name.c_str());
    return kTakeDefaultRate;
}

bool read_animation_file(CaptureSink& sink, const std::string& name, int load_mode,
                         AfterReading after_reading)
{
    // False means only that the ending is unknown. The results of the readers are not looked at,
    // so a caller learns from the sink's counts whether anything arrived.
    const std::string ext = file_extension(name);
    if (is_one_of(ext, {".avi", ".AVI"})) {
        say("Loading AVI...");
        // Only this branch hands load_mode on; the others leave the shared mode as it was.
        set_video_load_mode(load_mode);
        VideoEncoder().avffmpeg_read(sink, name.c_str());
    } else if (is_one_of(ext, {".ras", ".RAS", ".jpg", ".JPG"})) {
        say("Loading image...");
        insert_frame_from_imagefile(sink, name.c_str());
    } else if (is_one_of(ext, {".mpg", ".MPG", ".mp4"})) {
        say("Loading MPG...");
        VideoEncoder().avffmpeg_read(sink, name.c_str());
    } else if (is_other_video(ext)) {
        say("Loading video...");
        VideoEncoder().avffmpeg_read(sink, name.c_str());
    } else {
        say(texts::tr(texts::invalid_file_format));
        say("\n\n");
        return false;
    }
    // Called between the reading and the closing text, so that the caller can finish its own
    // console output first. An unknown format returns before this and never calls it.
    if (after_reading != nullptr)
        after_reading();
    say("  OK.\n");
    return true;
}

void print_capture_totals(ImgList* list)
{
    std::printf("Total Captures = %d\tTotal Frames = %d\n", imglist_getTotalFrames(list),
                imglist_getTotalRealFrames(list));
    std::fflush(stdout);
}

void print_capture_totals(int captures, int real_frames)
{
    std::printf("Total Captures = %d\tTotal Frames = %d\n", captures, real_frames);
    std::fflush(stdout);
}

void import_jpeg_directory(ImgList* list, const std::string& dir, int load_mode,
                           AfterReading after_reading)
{
    ListSink sink(list);
    import_jpeg_directory(sink, dir, load_mode, after_reading);
    imglist_rew(list);
}

void import_jpeg_directory(CaptureSink& sink, const std::string& dir, int load_mode,
                           AfterReading after_reading)
{
    say("Importing JPG files...\n");
    VideoEncoder().jpg_read(sink, dir.c_str(), load_mode);
    if (after_reading != nullptr)
        after_reading();
    std::printf("Total = %d\n", sink.real_frames());
    say("  OK.\n");
}

bool names_take(const std::string& name, std::string& dir)
{
    namespace fs = std::filesystem;
    // With an error code these file system queries report failure as false instead of throwing.
    std::error_code ec;
    if (fs::is_directory(name, ec)) {
        // dir is set even when the folder turns out to hold no take list and the answer is false.
        dir = name;
        return take_list_exists(dir);
    }
    const fs::path path(name);
    // symlink_status does not follow the link, so a dangling take.txt link still names a take, and
    // the failure shows up when the list is read.
    if (path.filename() != "take.txt" || !fs::exists(fs::symlink_status(path, ec)))
        return false;
    // "film/take.txt" gives "film"; a bare "take.txt" has no parent and gives ".".
    dir = path.has_parent_path() ? path.parent_path().string() : ".";
    return true;
}

bool open_take(const std::string& dir, TakeList& take, int& width, int& height)
{
    std::string why;
    return open_take(dir, take, width, height, why);
}

bool open_take(const std::string& dir, TakeList& take, int& width, int& height, std::string& why)
{
    // Cleared so that an earlier, unrelated error is not reported as the reason. If take_read
    // fails without setting errno, EIO stands in.
    errno = 0;
    if (!take_read(dir, take)) {
        why = texts::format(texts::take_list_unreadable, file_error_text(errno != 0 ? errno : EIO));
        return false;
    }
    if (take.shots.empty()) {
        std::fprintf(stderr, "The take %s lists no capture\n", printable(dir).c_str());
        why = texts::tr(texts::take_lists_no_capture);
        return false;
    }
    if (!take_picture_size(dir, take, width, height)) {
        std::fprintf(stderr, "No capture of the take %s can be read\n", printable(dir).c_str());
        why = texts::tr(texts::take_no_capture_readable);
        return false;
    }
    return true;
}

TakeImport import_take(ImgList* list, const std::string& dir, const TakeList& take,
                       AfterReading after_reading)
{
    say("Loading take...");
    const TakeImport result = take_import(list, dir, take);
    if (after_reading != nullptr)
        after_reading();
    say("  OK.\n");
    imglist_rew(list);
    print_capture_totals(list);
    return result;
}

TakeImport import_take(CaptureSink& sink, const std::string& dir, const TakeList& take,
                       AfterReading after_reading)
{
    say("Loading take...");
    const TakeImport result = take_import(sink, dir, take);
    if (after_reading != nullptr)
        after_reading();
    say("  OK.\n");
    // Captures are counted by the import, real frames by the sink, since there is no list to ask.
    print_capture_totals(result.captures, sink.real_frames());
    return result;
}

bool is_export_extension(const std::string& ext)
{
    // The first group is accepted only in all small or all capital letters, the second in any
    // case: ".Mp4" passes, ".Jpg" does not.
    return is_one_of(ext, {".avi", ".AVI", ".jpg", ".JPG", ".mpg", ".MPG"}) ||
           is_one_of(lower(ext), {".mp4", ".mov", ".mkv", ".gif", ".webp"});
}

namespace {

// Pictures carry no sound: the film's track goes beside them, NAME.wav.
bool sound_beside_pictures(const std::string& name, long long real_frames)
{
    // With no export sound set there is nothing to write, and that counts as success.
    return video_export_sound().empty() ||
           write_film_sound_wav(film_sound_wav_name(name), real_frames, video_export_rate());
}

}  // namespace

bool write_animation_file(ImgList* list, const std::string& name)
{
    const std::string ext = file_extension(name);
    if (is_one_of(ext, {".jpg", ".JPG"})) {
        // "film.jpg" leaves "film" as the base for the picture names.
        const std::string base = name.substr(0, name.size() - ext.size());
        long long real_frames = 0;
        JpegListWriter pictures(base.c_str(), 75);
        for (ImgNode* node = list->first; node != nullptr; node = node->next) {
            // Leaving here skips both the sound and finish.
            if (!pictures.write(*node->frame))
                return false;
            real_frames += node->duration;
        }
        // The pictures take their names once the sound beside them is there.
        return sound_beside_pictures(name, real_frames) && pictures.finish();
    }
    std::string path = name;  // avi_write takes a mutable name
    if (is_one_of(ext, {".avi", ".AVI"}))
        return VideoEncoder().avi_write(&path[0], list, 0, 10000, 10000, false, false, 0, 0);
    return VideoEncoder().mpg_write(list, path.c_str(), 0, 0);
}

// One output in progress: jpegs is set for a picture list, otherwise video takes the frames. A
// null target_ means that nothing is open, and write and finish then return false.
struct AnimationWriter::Target {
    std::unique_ptr<JpegListWriter> jpegs;
    std::string jpegs_name;
    long long real_frames = 0;
    VideoFileWriter video;
};



// Defaulted here rather than in the class, because destroying the unique_ptr needs Target to be a
// complete type.
AnimationWriter::AnimationWriter() = default;
AnimationWriter::~AnimationWriter() = default;

bool AnimationWriter::open(const std::string& name, int width, int height)
{
    // Any output still open from before is dropped here.
    target_ = std::make_unique<Target>();
    const std::string ext = file_extension(name);
    if (is_one_of(ext, {".jpg", ".JPG"})) {
        const std::string base = name.substr(0, name.size() - ext.size());
        target_->jpegs = std::make_unique<JpegListWriter>(base.c_str(), 75);
        target_->jpegs_name = name;
        return true;
    }
    if (!target_->video.open(name.c_str(), width, height)) {
        target_.reset();
        return false;
    }
    return true;
}

bool AnimationWriter::write(const zivo::Frame& frame, int duration)
{
    if (!target_)
        return false;
    const bool ok = target_->jpegs
                        ? target_->jpegs->write(frame)
                        : target_->video.write(frame.GetData(), frame.GetWidth(),
                                               frame.GetHeight(), duration);
    // A failed write closes the output for good: later writes and finish find no target and fail
    // too.
    if (!ok)
        target_.reset();
    else
        target_->real_frames += duration;
    return ok;
}

bool AnimationWriter::finish()
{
    if (!target_)
        return false;
    // Moved out first, so the target is destroyed on return whatever the result, and a second
    // finish returns false.
    std::unique_ptr<Target> target = std::move(target_);
    // The sound first: pictures without it would be a partial export.
    if (target->jpegs)
        return sound_beside_pictures(target->jpegs_name, target->real_frames) &&
               target->jpegs->finish();
    return target->video.finish();
}

namespace {

// The captures a reader gives, written as they come.
class WriterSink : public CaptureSink {
public:
    WriterSink(const std::string& name, int width, int height)
        : name_(name), width_(width), height_(height)
    {
    }
    int width() const override { return width_; }
    int height() const override { return height_; }
    bool put(zivo::Frame* frame, int, int duration) override
    {
        // Ownership arrives with the raw pointer, so the frame is freed on each path out.
        const std::unique_ptr<zivo::Frame> owned(frame);
        if (!opened_) {
            // Set before the attempt, so a failed open is not tried again with the next capture.
            // Once ok_ is false it stays false and nothing more is written.
            opened_ = true;
            ok_ = writer_.open(name_, width_, height_);
        }
        ok_ = ok_ && writer_.write(*owned, duration);
        frames_ += duration;
        return ok_;
    }
    int real_frames() const override { return frames_; }
    // False as well when no capture ever came, since nothing was opened.
    bool finish() { return opened_ && ok_ && writer_.finish(); }

private:
    AnimationWriter writer_;
    std::string name_;
    int width_, height_;
    bool opened_ = false, ok_ = false;
    int frames_ = 0;
};

}  // namespace

std::string take_sound_file(const std::string& dir, const TakeList& take)
{
    // An empty result means no sound: none is named, it is switched off, or it has a problem.
    // Otherwise the file is taken relative to the take's folder, "film" and "a.wav" giving
    // "film/a.wav".
    return take.sound.file.empty() || !take.sound.on || !take.sound_problem.empty()
               ? ""
               : dir + "/" + take.sound.file;
}

bool write_take_file(const std::string& dir, const TakeList& take, const std::string& name)
{
    int width = 0, height = 0;
    // Checked before the shared sound setting is touched, so this early return has nothing to
    // restore.
    if (take.shots.empty() || !take_picture_size(dir, take, width, height))
        return false;
    // The take's sound goes with its film, for this export only.
    const std::string sound_before = video_export_sound();
    const int start_before = video_export_sound_start();
    set_video_export_sound(take_sound_file(dir, take), take.sound.start);
    WriterSink sink(name, width, height);
    take_import(sink, dir, take);
    // Must come before the old sound is put back, because finishing a picture list reads the
    // export sound to write the track beside it.
    const bool written = sink.finish();
    set_video_export_sound(sound_before, start_before);
    return written;
}
