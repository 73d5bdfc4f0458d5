// Names of the files of a numbered JPEG list.
#ifndef ZIVO_MEDIA_JPEG_LIST_H
#define ZIVO_MEDIA_JPEG_LIST_H

#include "frames/frame.h"
#include "frames/image.h"

#include <string>

// "<base>_<number>.jpg" with the number padded to at least five digits.
std::string jpeg_list_file_name(const char* base, int number);

// A numbered JPEG list written capture by capture, one file each, numbered
// from 1 (durations are not kept in a JPEG list).
class JpegListWriter {
public:
    JpegListWriter(const char* base, int quality);
    ~JpegListWriter();
    JpegListWriter(const JpegListWriter&) = delete;
    JpegListWriter& operator=(const JpegListWriter&) = delete;

    // False when the file could not be written completely (reported).
    bool write(const zivo::Frame& frame);

private:
    std::string base_;
    int quality_;
    int number_ = 1;
    Image* scratch_ = nullptr;
};

#endif
