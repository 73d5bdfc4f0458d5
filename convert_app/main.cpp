// zivo-convert [OPTIONS] INPUT OUTPUT: loads an animation as the player's
// load or import command does and writes it as its export command does,
// capture by capture: a reader thread decodes while the writer encodes, and
// only the few captures between them are held, whatever the input's length.
#include "convert_app/capture_queue.h"
#include "files/printable_text.h"
#include "files/temporary_files.h"
#include "media/console_lock.h"
#include "media/test_file.h"
#include "media/video_encoder.h"
#include "media/video_output_check.h"
#include "file_commands/animation_files.h"
#include "file_commands/animation_size.h"
#include "media/export_size_bounds.h"
#include "convert_app/convert_progress.h"
#include "media/export_preset.h"
#include "media/film_sound.h"
#include "texts/convert_texts.h"

#include <FL/filename.H>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <getopt.h>
#include <unistd.h>

namespace {

// Exit statuses.
const int kDone = 0;
const int kFailed = 1;
const int kWrongUsage = 2;

struct Options {
    int mode = 0;
    int width = kDefaultAnimationWidth;  // the player's, or the take's
    int height = kDefaultAnimationHeight;
    bool size_given = false;
    std::string input;
    std::string output;
    const ExportPreset* preset = nullptr;
    std::string sound;  // --sound
    bool no_sound = false;
};

int wrong_usage(const char* complaint, const char* value)
{
    if (complaint != nullptr)
        std::fprintf(stderr, "zivo-convert: %s '%s'\n", complaint, printable(value).c_str());
    std::fputs(texts::tr(texts::convert_usage), stderr);
    return kWrongUsage;
}

bool parse_size(const char* text, Options& o)
{
    o.size_given = parse_animation_size(text, o.width, o.height);
    return o.size_given;
}

bool parse_mode(const char* text, Options& o)
{
    if (std::strlen(text) != 1 || text[0] < '0' || text[0] > '2')
        return false;
    o.mode = text[0] - '0';
    return true;
}

// -1 when the options were good; otherwise the exit status.
int parse(int argc, char** argv, Options& o)
{
    enum { kMode = 256, kSize, kVersion, kPreset, kSound, kNoSound };
    static const option longs[] = {
        {"help", no_argument, nullptr, 'h'},
        {"mode", required_argument, nullptr, kMode},
        {"size", required_argument, nullptr, kSize},
        {"preset", required_argument, nullptr, kPreset},
        {"sound", required_argument, nullptr, kSound},
        {"no-sound", no_argument, nullptr, kNoSound},
        {"version", no_argument, nullptr, kVersion},
        {nullptr, 0, nullptr, 0},
    };
    int c;
    while ((c = getopt_long(argc, argv, "h", longs, nullptr)) != -1) {
        switch (c) {
        case 'h':
            std::fputs(texts::tr(texts::convert_usage), stdout);
            std::fputs(texts::tr(texts::convert_help), stdout);
            return kDone;
        case kVersion:
            std::printf("zivo-convert %s\n", ZIVO_VERSION);
            return kDone;
        case kMode:
            if (!parse_mode(optarg, o))
                return wrong_usage("--mode takes 0, 1 or 2, not", optarg);
            break;
        case kSize:
            if (!parse_size(optarg, o))
                return wrong_usage("--size takes WIDTHxHEIGHT (1 to 16384 each), not", optarg);
            break;
        case kPreset:
            o.preset = export_preset_named(optarg);
            if (o.preset == nullptr)
                return wrong_usage(("--preset takes one of " + export_preset_names() + ", not").c_str(),
                                   optarg);
            break;
        case kSound:
            o.sound = optarg;
            break;
        case kNoSound:
            o.no_sound = true;
            break;
        default:  // getopt has named the option
            return wrong_usage(nullptr, nullptr);
        }
    }
    if (argc - optind != 2)
        return wrong_usage(nullptr, nullptr);
    if (o.no_sound && !o.sound.empty()) {
        std::fputs("zivo-convert: --sound and --no-sound exclude each other\n", stderr);
        return wrong_usage(nullptr, nullptr);
    }
    o.input = argv[optind];
    o.output = argv[optind + 1];
    if (o.preset != nullptr && !export_preset_fits(*o.preset, o.output)) {
        std::fprintf(stderr, "zivo-convert: the preset %s writes %s files, not '%s'\n",
                     o.preset->name, o.preset->extension, printable(o.output).c_str());
        return kWrongUsage;
    }
    return -1;
}

bool is_jpeg_list_name(const std::string& name)
{
    const std::string ext = file_extension(name);
    return ext == ".jpg" || ext == ".JPG";
}

// What the reader thread found: the totals and whether the input had a
// format at all.
struct Reading {
    bool known_format = true;
    bool directory = false;
    const TakeList* take = nullptr;  // the input is this take, in take_dir
    std::string take_dir;
    int captures = 0;
    int real_frames = 0;
};

// Held from the end of reading until its closing texts are out: the
// writer's announcement of its output waits, rather than cutting them.
std::unique_lock<std::mutex> reading_texts(console_lock(), std::defer_lock);

// The console is taken before the progress line's last words, so that
// nothing comes between them and the reader's closing texts.
void reading_ended()
{
    if (!reading_texts.owns_lock())
        reading_texts.lock();
    progress_line_pause();
}

// Reads the whole input into the queue, picture by picture, then closes it.
void read_input(const Options& o, CaptureQueue& queue, Reading& reading)
{
    QueueSink sink(queue, o.width, o.height);
    if (reading.take != nullptr)
        import_take(sink, reading.take_dir, *reading.take, reading_ended);
    else if (reading.directory)
        import_jpeg_directory(sink, o.input, o.mode, reading_ended);
    else
        reading.known_format = read_animation_file(sink, o.input, o.mode, reading_ended);
    reading.captures = sink.captures();
    reading.real_frames = sink.real_frames();
    if (reading.take == nullptr && !reading.directory && reading.known_format)
        print_capture_totals(reading.captures, reading.real_frames);
    std::fflush(stdout);
    if (reading_texts.owns_lock())
        reading_texts.unlock();
    progress_line_resume();
    queue.close();
}

// Captures waiting between reading and writing: enough to keep both sides
// busy, few enough that memory does not grow with the input.
const std::size_t kQueuedCaptures = 3;

}  // namespace

int main(int argc, char** argv)
{
    texts::use_reader_language();
    Options o;
    const int status = parse(argc, argv, o);
    if (status >= 0)
        return status;
    // Ctrl+C or kill while writing: no half-written temporary output is
    // left, and the old output was never touched.
    remove_temporary_files_on_signals();

    // A take brings its own picture size, unless --size names one.
    std::string take_dir;
    TakeList take;
    const bool is_take = names_take(o.input, take_dir);
    if (is_take) {
        int width = 0;
        int height = 0;
        if (!open_take(take_dir, take, width, height)) {
            std::fprintf(stderr, "zivo-convert: cannot read the take '%s'\n",
                         printable(o.input).c_str());
            return kFailed;
        }
        if (!o.size_given) {
            o.width = width;
            o.height = height;
        }
    }
    // Written at the input's own rate: a take's, a video's, 30 for pictures.
    const bool directory = !is_take && fl_filename_isdir(o.input.c_str()) > 0;
    if (is_take)
        set_video_export_rate(take.rate);
    else if (directory)
        set_video_export_rate(kTakeDefaultRate);
    else
        set_video_export_rate(animation_file_rate(o.input));

    // The sound: --sound's, else a take's own, unless --no-sound.
    if (!o.sound.empty()) {
        SoundReader check;
        std::string why;
        if (!check.open(o.sound, why)) {
            std::fprintf(stderr, "zivo-convert: cannot use the sound '%s': %s\n",
                         printable(o.sound).c_str(), why.c_str());
            return kFailed;
        }
        set_video_export_sound(o.sound, 0);
    } else if (is_take && !o.no_sound) {
        if (!take.sound_problem.empty())
            std::fprintf(stderr, "zivo-convert: the take's sound %s is not written: %s\n",
                         printable(take.sound.file).c_str(), take.sound_problem.c_str());
        set_video_export_sound(take_sound_file(take_dir, take), take.sound.start);
    }

    // A video the export could not write is refused before the input is read.
    // A .gif or .webp name asks for its preset by itself.
    set_video_export_preset(o.preset != nullptr ? o.preset : export_preset_for_name(o.output));
    const std::string refusal = export_size_refusal(o.output.c_str(), o.width, o.height);
    if (!refusal.empty()) {
        std::fprintf(stderr, "zivo-convert: %s\n", refusal.c_str());
        return kFailed;
    }
    if ((video_export_preset() != nullptr || !is_jpeg_list_name(o.output)) &&
        !can_write_video(o.output.c_str(), o.width, o.height)) {
        std::fprintf(stderr, "zivo-convert: cannot write video to '%s'\n",
                     printable(o.output).c_str());
        return kFailed;
    }

    Reading reading;
    if (is_take) {
        reading.take = &take;
        reading.take_dir = take_dir;
    }
    reading.directory = directory;
    if (!is_take && !reading.directory && !test_file(o.input.c_str(), "r")) {
        std::fprintf(stderr, "zivo-convert: cannot read '%s'\n", printable(o.input).c_str());
        return kFailed;
    }
    set_video_load_mode(o.mode);
    if (isatty(STDERR_FILENO))
        progress_line_show();

    // Reading runs beside writing: a capture is written while the next ones
    // are decoded, and none is held longer than that.
    CaptureQueue queue(kQueuedCaptures);
    std::thread reader([&] { read_input(o, queue, reading); });

    AnimationWriter writer;
    bool opened = false, written = true;
    QueuedCapture capture;
    while (queue.pop(capture)) {
        // Opened with the first capture, so that an input with none leaves
        // no file behind.
        if (!opened) {
            opened = writer.open(o.output, o.width, o.height);
            written = opened;
        }
        if (written)
            written = writer.write(*capture.frame, capture.duration);
        queue.recycle(std::move(capture.frame));
        if (!written)
            queue.abandon();  // the reader stops at its next capture
    }
    reader.join();

    if (!reading.known_format) {
        std::fprintf(stderr, "zivo-convert: unknown input format '%s'\n",
                     printable(o.input).c_str());
        return kFailed;
    }
    if (reading.captures == 0) {
        std::fprintf(stderr, "zivo-convert: no captures read from '%s'\n",
                     printable(o.input).c_str());
        return kFailed;
    }
    written = written && writer.finish();
    progress_line_end();
    if (!written) {
        std::fprintf(stderr, "zivo-convert: could not write '%s'\n", printable(o.output).c_str());
        return kFailed;
    }
    return kDone;
}
