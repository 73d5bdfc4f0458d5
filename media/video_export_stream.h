// Stream helpers of the video export: they set up and drive one encoder per
// stream and hand its packets to the muxer. Module state: one export at a
// time. Every helper reports its own failure on stderr and returns
// null/false; close_* can always be called and releases what was made.
#ifndef ZIVO_MEDIA_VIDEO_EXPORT_STREAM_H
#define ZIVO_MEDIA_VIDEO_EXPORT_STREAM_H

// UINT64_C and friends must exist before the C headers.
#include <cstdint>

extern "C" {
#include <libavcodec/codec_id.h>
}

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVStream;

// Sends `frame` (null drains) to the encoder `c` of stream `st` and writes
// every packet it gives; prints `failure` and the library's reason on error.
bool encode_and_write(AVFormatContext* oc, AVStream* st, AVCodecContext* c,
                      const AVFrame* frame, const char* failure);

// Adds a video stream with the export's fixed encoder settings (40 Mbit/s,
// 1/30 s, GOP 122, YUV 4:2:0) at width x height.
AVStream* add_video_stream(AVFormatContext* oc, AVCodecID codec_id, int width, int height);
bool open_video(AVFormatContext* oc, AVStream* st);
// Encodes and writes one real frame from packed RGB of sw x sh; key forces
// an intra picture. `index` counts real frames from 1.
bool write_video_frame(AVFormatContext* oc, AVStream* st, int index, unsigned char* pixels,
                       int key, int sw, int sh);
// Encodes the picture of the last write_video_frame again as real frame
// `index`, without converting it anew: the later copies of one capture.
bool repeat_video_frame(AVFormatContext* oc, AVStream* st, int index);
// Drains the pictures the encoder still holds into the file.
bool flush_video(AVFormatContext* oc, AVStream* st);
void close_video(AVFormatContext* oc, AVStream* st);

// A synthetic sound track (a rising tone), not used by the export.
AVStream* add_audio_stream(AVFormatContext* oc, AVCodecID codec_id);
bool open_audio(AVFormatContext* oc, AVStream* st);
bool write_audio_frame(AVFormatContext* oc, AVStream* st);
bool flush_audio(AVFormatContext* oc, AVStream* st);
void close_audio(AVFormatContext* oc, AVStream* st);

#endif
