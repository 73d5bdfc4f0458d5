// DIR/marks.txt: the take's reading of its sound track, a mark (a word, a
// syllable, a mouth shape: "A", "E", "O", "MBP", "FV", "L", "WQ", "rest")
// on some real frames of the film.
//
// A mark belongs to the sound, not to a picture: it is kept at a frame of
// the sound (0: the sound's first frame) and shown on the film's real frame
// sound frame + the sound's start (TakeSound::start). Moving the sound
// against the pictures moves its marks with it; inserting, deleting or
// lengthening captures slides the pictures under the marks and leaves the
// marks on their syllables, which is what the animator reads them for. A
// take with no sound counts from start 0; a new sound keeps the marks at
// the same frames of its own.
//
// The file is text, one mark a line: the sound frame (an optional '-' and
// at most 6 digits), blanks, the mark's text to the end of the line
// ("12 MBP"). Blank lines and lines starting with '#' are skipped. Read
// strictly: a line that is not a mark is reported and left out, never
// guessed at; the file is kept as it was (a dated copy beside it) before it
// is first written anew.
#ifndef ZIVO_TAKE_TAKE_MARKS_H
#define ZIVO_TAKE_TAKE_MARKS_H

#include "take/take_list.h"

#include <map>
#include <string>
#include <vector>

// Sound frame -> the mark's text.
using TakeMarks = std::map<int, std::string>;

// A mark's text, in bytes of UTF-8: a few words at most, as a cell shows it.
constexpr size_t kTakeMarkMaxBytes = 40;
constexpr int kTakeMaxMarkFrame = 999999;

enum class TakeMarkProblem {
    TooLong,   // a line over kTakeMaxLineLength bytes
    BadFrame,  // not a whole number from -999999 to 999999
    NoText,    // a frame and nothing after it
    BadText,   // control characters or not UTF-8
    LongText,  // over kTakeMarkMaxBytes bytes
    Twice,     // a second mark on the same frame
};

struct TakeMarkSkipped {
    long number;  // from 1
    std::string text;
    TakeMarkProblem why;
};

struct TakeMarksRead {
    TakeMarks marks;
    std::vector<TakeMarkSkipped> skipped;
    // Why the file, there, could not be read at all (Portuguese), "" when
    // it was read or is not there.
    std::string problem;
};

// "DIR/marks.txt".
std::string take_marks_path(const std::string& dir);

// The reason, in Portuguese, as the window says it.
std::string take_mark_problem_text(TakeMarkProblem why);

// The text the animator typed as a mark: blanks around it dropped; false,
// with why in Portuguese, when it cannot be one. An empty text is a mark
// removed (true, `text` empty).
bool take_mark_clean(const std::string& typed, std::string& text, std::string& why);

// Reads DIR/marks.txt: a missing file is no marks. Never blocks on a FIFO
// or a device put in its place (refused, with `problem`).
TakeMarksRead take_marks_read(const std::string& dir);

// The file's text for `marks`.
std::string take_marks_text(const TakeMarks& marks);

// Writes DIR/marks.txt anew, crash-safely (a temporary file, synced,
// renamed): 0, or the errno with the old file as it was.
int take_marks_write(const std::string& dir, const TakeMarks& marks);

// The film's real frame capture `i` (from 0; the list's size: the next
// capture at the end) starts on.
long take_first_frame(const std::vector<TakeShot>& shots, size_t i);

// The sound frame a real frame of the film falls on.
long take_mark_frame(const TakeSound& sound, long film_frame);

// The marks on the film's real frames [first, first + count), joined by
// " · ", "" when none.
std::string take_marks_on(const TakeMarks& marks, const TakeSound& sound, long first, long count);

#endif
