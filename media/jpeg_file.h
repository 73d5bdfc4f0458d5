// Single JPEG pictures: decoding into and encoding from packed RGB buffers
// in storage order (row 0 at the top), and loading one picture as a capture.
#ifndef ZIVO_MEDIA_JPEG_FILE_H
#define ZIVO_MEDIA_JPEG_FILE_H

#include "frames/imglist.h"

#include <cstdio>

// A malloc'ed W*H*3 buffer (release with free), or null when the file cannot
// be read.
unsigned char* read_JPEG_file(const char* path, int width, int height);
// The same decoding straight into a W*H*3 buffer of the caller's, such as a
// frame's raster. False when the file cannot be read (already reported);
// the buffer may then hold part of a picture.
bool read_JPEG_into(const char* path, unsigned char* rgb, int width, int height);
// The same from a file already open for reading (left open); `path` names it
// in messages. Pictures larger than any animation can use (more than 2^28
// pixels, or a progressive picture needing more than 1 GiB of coefficients)
// are refused with a message.
bool read_JPEG_stream(std::FILE* file, const char* path, unsigned char* rgb, int width,
                      int height);
// The width and height the picture at `path` declares; false when it
// cannot be read or is too large to use (already reported).
bool read_JPEG_size(const char* path, int& width, int& height);
// The same from a file already open for reading; it is read from where it
// stands, and left wherever the header ended.
bool read_JPEG_stream_size(std::FILE* file, const char* path, int& width, int& height);
// The picture seen whole: scaled down to fit within W x H with its aspect
// kept and centred on black, where read_JPEG_into crops a larger picture to
// its centre (a smaller one is centred as it is by both). For a camera's
// full-size captures shown at the animation's smaller size.
bool read_JPEG_fitted(const char* path, unsigned char* rgb, int width, int height);
// The same from an open file, read from where it stands.
bool read_JPEG_stream_fitted(std::FILE* file, const char* path, unsigned char* rgb, int width,
                             int height);
// Writes the picture as `path`; false when it could not be written
// completely (reported on stderr), and an existing file of that name is
// then left as it was.
bool write_JPEG_file(char* data, int width, int height, const char* path, int quality);

void insert_frame_from_jpgfile(ImgList* list, char* path);
void insert_frame_from_imagefile(ImgList* list, char* path);
// The same into any sink.
class CaptureSink;
void insert_frame_from_imagefile(CaptureSink& sink, const char* path);

#endif
