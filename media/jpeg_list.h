// Names of the files of a numbered JPEG list.
#ifndef ZIVO_MEDIA_JPEG_LIST_H
#define ZIVO_MEDIA_JPEG_LIST_H

#include "frames/frame.h"
#include "frames/image.h"

#include <memory>
#include <string>

class SequenceReplacement;

// "<base>_<number>.jpg" with the number padded to at least five digits.
std::string jpeg_list_file_name(const char* base, int number);

// A numbered JPEG list written capture by capture, one file each, numbered
// from 1 (durations are not kept in a JPEG list). The files take their
// names together at finish(); until then the old files of those names stay,
// and a list never finished leaves none of its own.
class JpegListWriter {
public:
    JpegListWriter(const char* base, int quality);
    ~JpegListWriter();
    JpegListWriter(const JpegListWriter&) = delete;
    JpegListWriter& operator=(const JpegListWriter&) = delete;

    // False when the file could not be written completely (reported).
    // False as well when the export was given up (export_cancel.h).
    bool write(const zivo::Frame& frame);
    // Gives the files their names. False when that failed (reported).
    bool finish();

private:
    std::string base_;
    std::unique_ptr<SequenceReplacement> files_;
    int quality_;
    int number_ = 1;
    Image* scratch_ = nullptr;
};

#endif
