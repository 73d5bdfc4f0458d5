// What the load, import and export commands do with a name, without the
// window: the reader or writer chosen by extension and the console texts.
// The programs' commands and zivo-convert share them.
#ifndef ZIVO_FILE_COMMANDS_ANIMATION_FILES_H
#define ZIVO_FILE_COMMANDS_ANIMATION_FILES_H

#include "frames/imglist.h"
#include "media/take_import.h"
#include "take/take_list.h"

#include <memory>
#include <string>

class CaptureSink;

// The text from the last "." to the end, or "" when there is no ".".
std::string file_extension(const std::string& name);

// Called when a reader has returned, before the console text that follows:
// a progress line on the same terminal ends there.
using AfterReading = void (*)();

// Reads one file into `list` with the reader its extension names, between
// the console texts. False, after "Formato de arquivo inválido", when no
// reader takes the extension.
bool read_animation_file(ImgList* list, const std::string& name, int load_mode,
                         AfterReading after_reading = nullptr);
// The same into any sink (on any one thread at a time: the load mode is
// the process's).
bool read_animation_file(CaptureSink& sink, const std::string& name, int load_mode,
                         AfterReading after_reading = nullptr);
// The real frames a second of what read_animation_file reads from `name`:
// a video's own rate, 30 (as for a JPEG directory) for a picture.
int animation_file_rate(const std::string& name);
// True when read_animation_file has a reader for the name's extension.
bool is_animation_file_name(const std::string& name);
// "Total Captures = %d\tTotal Frames = %d\n".
void print_capture_totals(ImgList* list);
void print_capture_totals(int captures, int real_frames);

// Imports a directory of JPEG pictures with its console texts and rewinds.
void import_jpeg_directory(ImgList* list, const std::string& dir, int load_mode,
                           AfterReading after_reading = nullptr);
// The same into any sink (nothing to rewind).
void import_jpeg_directory(CaptureSink& sink, const std::string& dir, int load_mode,
                           AfterReading after_reading = nullptr);

// The folder of the take `name` names: a folder holding take.txt, or a
// take.txt itself. False for anything else.
bool names_take(const std::string& name, std::string& dir);

// Reads the take's list and its picture size (that of its first readable
// capture). False, after English messages on stderr, when take.txt cannot
// be read or no capture's picture can.
bool open_take(const std::string& dir, TakeList& take, int& width, int& height);
// The same, with the reason for a failure in Portuguese, for the window.
bool open_take(const std::string& dir, TakeList& take, int& width, int& height, std::string& why);

// Imports the take's captures with their durations and its console texts,
// and rewinds. How many captures came in black (unreadable) or whether
// memory ran short shows in the result.
TakeImport import_take(ImgList* list, const std::string& dir, const TakeList& take,
                       AfterReading after_reading = nullptr);
// The same into any sink (nothing to rewind).
TakeImport import_take(CaptureSink& sink, const std::string& dir, const TakeList& take,
                       AfterReading after_reading = nullptr);

// True for the extensions the export command accepts (.avi .jpg .mpg in
// lower or upper case, and .mp4 .mov .mkv in any case).
bool is_export_extension(const std::string& ext);

// Writes `list` as a numbered JPEG list, an AVI or (any other name) the
// container its extension names, MPEG for names FFmpeg does not know. False when the video writer could not write.
bool write_animation_file(ImgList* list, const std::string& name);

// The take's sound file as a path: "" when it has none, it is off or it is
// not in the folder.
std::string take_sound_file(const std::string& dir, const TakeList& take);

// Writes the take from its files, with its sound, at their own size (that of its first
// readable capture), one capture at a time: the animation a window holds
// of it may be smaller. False when the take cannot be read or the writer
// could not write.
bool write_take_file(const std::string& dir, const TakeList& take, const std::string& name);

// The same writers capture by capture, for a program that never holds the
// whole animation: the same files, byte for byte.
class AnimationWriter {
public:
    AnimationWriter();
    ~AnimationWriter();
    AnimationWriter(const AnimationWriter&) = delete;
    AnimationWriter& operator=(const AnimationWriter&) = delete;

    // A video at width x height, or a numbered JPEG list. False when the
    // video cannot be written (reported).
    bool open(const std::string& name, int width, int height);
    // One capture; false when it could not be written (the writer is done).
    bool write(const zivo::Frame& frame, int duration);
    // Completes the file; false when it could not be completed.
    bool finish();

private:
    struct Target;
    std::unique_ptr<Target> target_;
};

#endif
