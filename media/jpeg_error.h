// An error manager for libjpeg that hands control back to our code instead of
// ending the process: errors longjmp to the caller's setjmp point, messages
// carry the file name.
//
// The jump skips every frame between the library and the setjmp point, so
// that code must not hold objects with destructors.
#ifndef ZIVO_MEDIA_JPEG_ERROR_H
#define ZIVO_MEDIA_JPEG_ERROR_H

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

struct JpegErrorManager {
    jpeg_error_mgr pub;  // first member: the library only sees this part
    std::jmp_buf jump;
    const char* who;   // prefix of every message, e.g. "read_JPEG_file"
    const char* path;  // the file being read or written
};

// Fills `mgr` and returns the pointer to store in the codec's `err` field.
// Messages (errors and warnings) go to stderr as "<who>: <path>: <text>".
// After an error the library jumps to `mgr->jump`, which the caller must have
// set with setjmp before any library call that may fail.
jpeg_error_mgr* jpeg_error_setup(JpegErrorManager* mgr, const char* who, const char* path);

#endif
