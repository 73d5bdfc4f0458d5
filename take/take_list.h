// take.txt, the list of a take: the folder DIR that holds it and the
// pictures it names. Every program reads a take through this one reader;
// the capture program, which writes takes, writes it through take_write.
//
// The file holds, in order, one line per capture: the picture's name inside
// DIR, a space, and the duration in real frames ("take_00001.jpg 1"). A
// stills camera's photograph shot as RAW + JPEG names its RAW file after the
// duration ("take_00007.jpg 1 take_00007.cr2"); readers of the pictures go
// by the first two fields only. A file may be listed more than once: a
// hold, the same picture again. An optional
// first line "#rate N" gives the real frames per second (12, 15, 24, 25 or
// 30; 30 when absent); any other line starting with '#' is a comment, but
// for "#sound FILE START on|off": the take's sound track, a file inside DIR,
// starting with real frame START of the film (0: with the first picture; a
// negative START cuts the sound's beginning), played and exported when on.
// Readers that know no sound skip that line as a comment. "#rotate N"
// (90, 180 or 270) turns every picture of the take clockwise by N degrees
// wherever it is shown or exported, the files staying the camera's own.
#ifndef ZIVO_TAKE_TAKE_LIST_H
#define ZIVO_TAKE_TAKE_LIST_H

#include <cstddef>
#include <string>
#include <vector>

// The take's sound track; `file` empty when it has none.
struct TakeSound {
    std::string file;
    int start = 0;  // real frame of the film the sound's first frame falls on
    bool on = true;
    bool operator==(const TakeSound& o) const
    {
        return file == o.file && start == o.start && on == o.on;
    }
    bool operator!=(const TakeSound& o) const { return !(*this == o); }
};
// How far a sound may be moved against the pictures, in real frames.
constexpr int kTakeMaxSoundShift = 999999;

struct TakeShot {
    std::string file;   // name inside DIR
    int duration;       // real frames, 1 to kTakeMaxDuration
    std::string raw{};  // the RAW file kept beside it, "" when none
};

constexpr int kTakeMaxDuration = 9999;
constexpr int kTakeDefaultRate = 30;
// Longer lines are no capture of ours; they are skipped unread.
constexpr size_t kTakeMaxLineLength = 4096;

// Why a line of take.txt was skipped.
enum class TakeLineProblem {
    TooLong,        // over kTakeMaxLineLength bytes
    NoDuration,     // a single field
    NotAName,       // a path, or a name with control characters
    BadDuration,    // not a whole number from 1 to kTakeMaxDuration
    BadRate,        // a "#rate" line with another rate
    TheList,        // take.txt itself, or a link to it
    Missing,        // no such file in the folder
    LinkToNothing,  // a link whose file is gone
    LinkOutside,    // a link leading out of the folder
    NotRegular,     // a folder, a device, a FIFO
    BadSound,       // a "#sound" line that does not read, or a second one
    BadRotation,    // a "#rotate" line with another angle, or a second one
};

struct TakeSkippedLine {
    long number;  // from 1
    std::string text;
    TakeLineProblem why;
};

// A turn of the take's pictures: 0, 90, 180 or 270 degrees clockwise.
bool take_rotation_allowed(int degrees);

struct TakeList {
    int rate = kTakeDefaultRate;  // real frames per second
    std::vector<TakeShot> shots;
    int skipped = 0;  // lines reported and skipped while reading
    std::vector<TakeSkippedLine> skipped_lines;
    TakeSound sound;
    // Why the sound's file, named on its line, is not a regular file of DIR
    // (Portuguese), "" when it is: the take opens without hearing it, and
    // the line is kept.
    std::string sound_problem;
    int rotation = 0;  // degrees clockwise
};

// The reason, in Portuguese, as the window says it.
std::string take_problem_text(TakeLineProblem why);

// "DIR/take.txt".
std::string take_list_path(const std::string& dir);

// True when DIR holds a take.txt: DIR is then a take, not a plain folder of
// pictures.
bool take_list_exists(const std::string& dir);

// One of the rates a take may have.
bool take_rate_allowed(int rate);

// Reads DIR/take.txt into `list`. A missing file is an empty take. A line
// that is not a capture (no name, no duration, a duration out of range, a
// name that is not a plain file name, take.txt itself or a link to it,
// a name that is not a regular file of DIR or a link leading out of DIR, a
// line over kTakeMaxLineLength bytes) is reported on standard error,
// counted in `skipped`, kept in `skipped_lines` and left out. False, after a message, when take.txt
// is there but cannot be read or is no regular file (a FIFO, a device, a
// link to one).
bool take_read(const std::string& dir, TakeList& list);

// "FILE START on|off", as take.txt, the journal and the history write a
// sound, and back; false when the text is not one.
std::string take_sound_fields(const TakeSound& sound);
bool take_sound_fields_read(const std::string& text, TakeSound& sound);

// The text of take.txt for `list`.
std::string take_list_text(const TakeList& list);

// Writes DIR/take.txt anew (the "#rate" line only for a rate other than 30);
// false after a message on standard error, the old list then being left as
// it was.
bool take_write(const std::string& dir, const TakeList& list);

#endif
