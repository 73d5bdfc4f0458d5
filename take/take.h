// A take: the folder DIR every capture is written into at once
// (take_00001.jpg, take_00002.jpg, ...), DIR/take.txt, which lists each
// capture's file and duration and is what a program opening the take
// resumes from, DIR/removed/, where captures left out of the list go
// (nothing is ever deleted), and DIR/take.journal while a change is being
// made (take/take_journal.h). Every change of the take goes through
// take_apply (take/take_changes.h), so that a crash at any instant leaves
// the take as it was before the change or as it is after it.
//
// take.txt's format, shared with every program that reads takes, is in
// take/take_list.h.
#ifndef ZIVO_TAKE_TAKE_H
#define ZIVO_TAKE_TAKE_H

#include "take/take_list.h"
#include "take/take_marks.h"

#include <ctime>
#include <string>
#include <vector>

struct Take {
    std::string dir;
    std::vector<TakeShot> shots;
    int rate = kTakeDefaultRate;  // as read, written back unchanged
    int rotation = 0;             // degrees clockwise, as the list says
    TakeSound sound;              // "" file: none
    TakeMarks marks;              // DIR/marks.txt (take/take_marks.h)
    long long next_number = 1;    // of the next capture's file
    // Size new captures are written at when the animation holds them smaller
    // (a camera larger than any animation kept in memory); 0: the
    // animation's own.
    int picture_width = 0;
    int picture_height = 0;
    // take.txt did not read cleanly: a dated copy of it is made before it
    // is first written anew, and `backup` names that copy once made.
    bool keep_original = false;
    std::string backup;
    // The same for marks.txt.
    bool marks_keep_original = false;
    std::string marks_backup;
};

// What opening a take found, for the window to say.
struct TakeOpenReport {
    // A change a crash had cut short: "" when none. `finished` when the
    // take is now as after it, else as before it.
    std::string interrupted;
    bool finished = false;
    std::string journal_problem;  // a journal that could not be used, and why
    // Temporary files of a capture or change that had not begun, removed.
    std::vector<std::string> removed_temporaries;
    // The sound take.txt names but the folder does not hold as a regular
    // file, with why (Portuguese): "" when none.
    std::string sound_problem;
    // Lines of take.txt skipped, each with why.
    std::vector<TakeSkippedLine> skipped_lines;
    // Lines of marks.txt skipped, and why marks.txt could not be read at
    // all ("" when it was, or is not there).
    std::vector<TakeMarkSkipped> skipped_marks;
    std::string marks_problem;
    // Captures in DIR (take_NNNNN.jpg) that take.txt does not list, by
    // number: offered back, never taken in silently.
    std::vector<std::string> unlisted;
};

// The highest capture number a take uses.
constexpr long long kTakeMaxNumber = 999999999999999999LL;

// "take_00001.jpg" for 1.
std::string take_shot_name(long long number);
// The number of a capture file of ours ("take_00012.jpg", its RAW file
// "take_00012.cr2", or a taken-back "take_00012-2.jpg"), 0 for any other name.
long long take_shot_number(const std::string& name);

// HOME/Zivo/take-YYYYMMDD-HHMMSS for the local time `when`.
std::string take_default_dir(const std::string& home, std::time_t when);
// The same for $HOME (or the user's home directory) and now.
std::string take_default_dir();

// Opens DIR as the take, making it (and its parents) when missing, and
// reads what take.txt lists. Opening never changes the take by itself: a
// change a crash cut short is finished or undone (take/take_journal.h),
// temporary files of a change that had not begun are removed, and
// everything else (lines skipped, captures not listed) is only reported.
// The next capture gets a number no file of DIR or DIR/removed has yet
// (false, after a message, when none is left).
bool take_open(Take& take, const std::string& dir, TakeOpenReport& report);
bool take_open(Take& take, const std::string& dir);

// What the report says, in Portuguese, one point a line; "" when there is
// nothing to say.
std::string take_open_report_text(const TakeOpenReport& report);

// Holds the take for this process until it ends, so that no second program
// writes into it meanwhile. False, after a message, when another process
// holds it (errno EWOULDBLOCK then, else the reason).
bool take_lock(const std::string& dir);

// Renames without ever replacing `to`: 0, or the errno (EEXIST when `to`
// is there).
int take_move_no_replace(const std::string& from, const std::string& to);

// Where the next capture's picture is to be written.
std::string take_next_path(const Take& take);
// A hidden name in DIR for a file being written before it becomes the
// capture `name` ("DIR/.take_00008.jpg.5364.tmp"): neither a take nor an
// import sees it, and opening the take removes it if it is still there.
std::string take_temporary_path(const Take& take, const std::string& name);

#endif
