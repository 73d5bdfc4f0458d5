// The capture program's take: the folder DIR every capture is written into
// at once (take_00001.jpg, take_00002.jpg, ...) and DIR/take.txt, which lists
// each capture's file and duration and is what a restarted program resumes
// from. take.txt is written anew after every change through a temporary file
// that reaches the disk before it replaces the old one, so a crash leaves
// either list whole. Nothing is ever deleted: a capture taken back has its
// file moved into DIR/removed/.
//
// take.txt's format, shared with every program that reads takes, is in
// take/take_list.h.
#ifndef ZIVO_CAPTURE_APP_TAKE_H
#define ZIVO_CAPTURE_APP_TAKE_H

#include "take/take_list.h"

#include <ctime>
#include <string>
#include <vector>

struct Take {
    std::string dir;
    std::vector<TakeShot> shots;
    int rate = kTakeDefaultRate;  // as read, written back unchanged
    long long next_number = 1;    // of the next capture's file
    // Size new captures are written at when the animation holds them smaller
    // (a camera larger than any animation kept in memory); 0: the
    // animation's own.
    int picture_width = 0;
    int picture_height = 0;
};

// The highest capture number a take uses.
constexpr long long kTakeMaxNumber = 999999999999999999LL;

// "take_00001.jpg" for 1.
std::string take_shot_name(long long number);

// HOME/Zivo/take-YYYYMMDD-HHMMSS for the local time `when`.
std::string take_default_dir(const std::string& home, std::time_t when);
// The same for $HOME (or the user's home directory) and now.
std::string take_default_dir();

// Writes the take's take.txt anew; false after a message on standard
// error, the old list then being left as it was.
bool take_save(const Take& take);

// Opens DIR as the take, making it (and its parents) when missing, and
// resumes what take.txt lists. Temporary files of ours that a killed
// program left in DIR (a picture or a list not yet renamed) are removed,
// reported. Pictures in DIR after the last one listed
// (written just before a crash) are taken in with duration 1, reported. The
// next capture gets a number no file of DIR or DIR/removed has yet (false,
// after a message, when none is left).
bool take_open(Take& take, const std::string& dir);

// Holds the take for this process until it ends, so that no second program
// writes into it meanwhile. False, after a message, when another process
// holds it (errno EWOULDBLOCK then, else the reason).
bool take_lock(const std::string& dir);

// Renames without ever replacing `to`: 0, or the errno (EEXIST when `to`
// is there).
int take_move_no_replace(const std::string& from, const std::string& to);

// Where the next capture's picture is to be written.
std::string take_next_path(const Take& take);

// Once that picture is on disk: lists it with its duration (and the name of
// its RAW file, when one is kept beside it) and saves. False when the list
// could not be saved (the capture stays listed in memory and goes out with
// the next save).
bool take_append(Take& take, int duration, const std::string& raw = "");
// The same with the capture listed at `index` (0 for first) instead.
bool take_insert(Take& take, size_t index, int duration, const std::string& raw = "");

// Takes the last capture back: its file (and its RAW file) moves into
// DIR/removed/ (beside any
// file of the same name already there, never over it) and the list is
// saved. False, with the capture still listed, when the file cannot be
// moved or DIR/removed is not a folder of its own (a link is refused); false
// as well when the list could not be saved afterwards, the file then moved
// back so that the list and the folder still agree. After false, errno
// tells why.
bool take_back(Take& take);

#endif
