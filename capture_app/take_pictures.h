// The take's pictures on disk and the animation in memory, kept alike: the
// first captures of the animation are the take's, in the same order, and
// every capture added to the animation is written into the take at once.
#ifndef ZIVO_CAPTURE_APP_TAKE_PICTURES_H
#define ZIVO_CAPTURE_APP_TAKE_PICTURES_H

#include "take/take.h"
#include "frames/frame.h"
#include "frames/imglist.h"

#include <memory>
#include <string>
#include <vector>

// JPEG quality of every capture.
constexpr int kTakeQuality = 95;

// Writes the frame as a JPEG at `path`: written beside it, checked whole and
// on disk before it takes the name, never over a file already there. False
// after a message on standard error (errno telling why when it can), with
// nothing left behind.
bool write_take_picture(const zivo::Frame& frame, const std::string& path);

// Appends every capture the take lists to `list`, in order and with its
// duration, each picture fitted to the list's size (a larger one scaled
// down to fit, seen whole). A picture that cannot be
// read is reported and comes in black, so that the list and the take stay
// alike.
void load_take(ImgList* list, const Take& take);

// Writes and lists the captures of `list` that the take does not have yet:
// those inserted after its capture number `after` (all captures before them
// and after them being the take's, in order; -1 for after the last), as one
// change of the take (take_apply): every picture is written and synced
// under a temporary name first, then the change names and lists them all.
// When the take's pictures are larger than the list's, a single new
// capture is written from `full`, the same picture at the take's size,
// when given; otherwise each capture is scaled up to that size. When any
// of it fails, the new captures leave the list and the take is as before:
// false then, with `why` in Portuguese.
// A capture the take could not hold (a full disk): the picture the animation
// showed, the picture meant for its file when that was another, and its
// duration, kept in memory until it can be written.
struct UnsavedCapture {
    std::unique_ptr<zivo::Frame> shown;
    std::unique_ptr<zivo::Frame> file;
    int duration = 1;
};

// As below; when it fails and `unsaved` is given, the captures that left
// the list are added to it.
bool save_new_captures(Take& take, ImgList* list, int after, const zivo::Frame* full,
                       std::string& why, std::vector<UnsavedCapture>* unsaved = nullptr);
bool save_new_captures(Take& take, ImgList* list, int after = -1,
                       const zivo::Frame* full = nullptr);

#endif
