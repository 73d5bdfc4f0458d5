// A take (a folder with take.txt) brought into an animation: its captures in
// the list's order, each with its duration.
#ifndef ZIVO_MEDIA_TAKE_IMPORT_H
#define ZIVO_MEDIA_TAKE_IMPORT_H

#include "frames/imglist.h"
#include "take/take_list.h"

#include <string>

// The picture size of the take: that of its first capture whose picture
// can be read, turned as the take is. False when none can (each failure reported on stderr).
bool take_picture_size(const std::string& dir, const TakeList& take, int& width, int& height);

struct TakeImport {
    int captures = 0;  // inserted
    int black = 0;     // of them, pictures that could not be read
    bool full = false; // memory ran short: the captures after were left out
};

// Inserts the take's captures after the list's current node, in order and
// with their durations, each picture turned as the take is and fitted to
// the list's size. A picture
// that cannot be read is reported and comes in black, so that the timing
// stays the take's. Stops, reported, when memory runs short.
TakeImport take_import(ImgList* list, const std::string& dir, const TakeList& take);
// The same into any sink, one picture at a time.
class CaptureSink;
TakeImport take_import(CaptureSink& sink, const std::string& dir, const TakeList& take);

#endif
