// Which container a video export writes, and whether it can write it at
// all: found out before any picture is read, so that a batch job fails at
// once instead of after the whole input.
#ifndef ZIVO_MEDIA_VIDEO_OUTPUT_CHECK_H
#define ZIVO_MEDIA_VIDEO_OUTPUT_CHECK_H

struct AVOutputFormat;

// The container the library's guessing by file name gives for `path`, or
// "mpeg" with *deduced false when it knows none. Null only when even
// "mpeg" is missing.
const AVOutputFormat* export_container(const char* path, bool* deduced);

// The container's default video codec can take the export's YUV 4:2:0
// pictures. Sound containers have no video codec, or one for cover art only
// (PNG in .mp3 and .flac), which cannot.
bool holds_pictures(const AVOutputFormat* fmt);

// The export's encoder, with its fixed settings, opens for `path` at
// width x height. Nothing is created on disk. False after the reason on
// standard error (the library's own complaint among it).
bool can_write_video(const char* path, int width, int height);

#endif
