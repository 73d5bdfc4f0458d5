// A picture file opened for decoding, read in large blocks: stdio reads 4 KB
// at a time by itself, which makes a 4K capture's JPEG hundreds of system
// calls. Owns the file and closes it.
#ifndef ZIVO_MEDIA_JPEG_INPUT_H
#define ZIVO_MEDIA_JPEG_INPUT_H

#include <cstdio>
#include <vector>

class JpegInput {
public:
    // Takes `file` (null: nothing was opened).
    explicit JpegInput(std::FILE* file);
    ~JpegInput();
    JpegInput(const JpegInput&) = delete;
    JpegInput& operator=(const JpegInput&) = delete;

    std::FILE* get() const { return file_; }
    explicit operator bool() const { return file_ != nullptr; }

private:
    std::vector<char> buffer_;  // stdio's for the file, until it is closed
    std::FILE* file_;
};

#endif
