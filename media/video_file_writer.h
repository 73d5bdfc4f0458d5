// A video export written capture by capture: the container the file name
// asks for, every capture `duration` times at 30 real frames per second,
// the first copy an intra picture. The export of a whole animation and the
// converter, which never holds more than the capture at hand, both write
// through it. One writer at a time (the encoder's state is the module's).
#ifndef ZIVO_MEDIA_VIDEO_FILE_WRITER_H
#define ZIVO_MEDIA_VIDEO_FILE_WRITER_H

#include <memory>

class VideoFileWriter {
public:
    VideoFileWriter();
    ~VideoFileWriter();
    VideoFileWriter(const VideoFileWriter&) = delete;
    VideoFileWriter& operator=(const VideoFileWriter&) = delete;

    // Everything before the first picture: container, encoder, file and
    // header, at width x height. False after the report ("AV_WRITE: could
    // not write to file" through ui_message when the file cannot be made).
    bool open(const char* path, int width, int height);
    // One capture of sw x sh packed RGB lasting `duration` real frames
    // (none for 0 or less).
    bool write(const unsigned char* rgb, int sw, int sh, int duration);
    // Drains the encoder, writes the trailer and gives the file its name.
    // Until then an existing file of that name is left as it was.
    bool finish();

private:
    // A cancelled export: the muxer is closed as usual (what it holds back
    // for interleaving is freed with it) and the unnamed file goes.
    void abandon();
    struct State;
    std::unique_ptr<State> s_;
};

#endif
