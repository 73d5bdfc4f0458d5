// Reading and writing animations as JPEG lists and video files. The class
// keeps no state between calls: callers make a temporary for each call.
#ifndef ZIVO_MEDIA_VIDEO_ENCODER_H
#define ZIVO_MEDIA_VIDEO_ENCODER_H

#include "frames/imglist.h"

#include <cstdint>

class CaptureSink;

class VideoEncoder {
public:
    // Numbered JPEG lists. jpg_write gives 1, or 0 when a file could not be
    // written (the export stops there).
    int jpg_read(ImgList* list, const char* dir, int mode);
    // The same into any sink, one picture at a time.
    int jpg_read(CaptureSink& sink, const char* dir, int mode);
    int jpg_write(ImgList* list, const char* base, int quality);

    // Video import.
    bool avi_read(ImgList* list, const char* path, int load_mode);
    bool mpg_read(ImgList* list, const char* path);
    bool avffmpeg_read(ImgList* list, const char* path);
    // The same into any sink: only the capture of the current run is held.
    bool avffmpeg_read(CaptureSink& sink, const char* path);
    bool verify_frame_duplication(unsigned char* a, unsigned char* b, int mode, int width,
                                  int height, int key);
    bool verify_image_duplication(unsigned char* a, unsigned char* b, int width, int height);

    // Video export.
    bool avffmpeg_write(ImgList* list, const char* path, int width, int height);
    bool mpg_write(ImgList* list, const char* path, int width, int height);
    bool avi_write(char* path, ImgList* list, int, int, int64_t, bool, bool, int width,
                   int height);
};

// The load mode of the next mpg_read (avi_read sets it as well): for a
// program whose load mode is not the player's 0.
void set_video_load_mode(int load_mode);

// Real frames a second of the next video exports (30 unless a program sets
// another; the time base follows it): for a take made at 12, 15, 24 or 25.
void set_video_export_rate(int rate);
int video_export_rate();

// The whole frames a second of the first video stream of the file at
// `path` (29.97 gives 30) when it is one a take may have (12, 15, 24, 25,
// 30), else 30, as when it cannot be known.
int video_file_rate(const char* path);

#endif
