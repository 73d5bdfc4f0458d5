// Pictures of a video file at its own size, decoded in a loop at the pace the
// digitizer asks for them.
#include "quicktime_standin/picture_source.h"
#include "quicktime_standin/uyvy_converter.h"
#include "quicktime_standin/video_input.h"

#include <memory>

namespace qtstandin {

namespace {

class FileSource : public PictureSource {
public:
    int open(const std::string& path, std::string& why);
    int width() const override { return size_.width; }
    int height() const override { return size_.height; }
    bool render(long n, unsigned char* uyvy) override;

private:
    VideoInput input_;
    UyvyConverter converter_;
    ffmpeg::Frame frame_;
    SourceSize size_;
    bool failed_ = false;
};

int FileSource::open(const std::string& path, std::string& why)
{
    // "file:" first: the name is the user's file even when it reads like one
    // of the library's protocols ("pipe:0", "concat:a|b", "http:clip.avi").
    int err = input_.open("file:" + path, VideoInput::Options{}, why);
    if (err < 0)
        return err;
    frame_.reset(av_frame_alloc());
    if (!frame_) {
        why = ffmpeg::error_text(AVERROR(ENOMEM));
        return AVERROR(ENOMEM);
    }
    // The first picture now: a file that opens but gives none is no source.
    if ((err = input_.next(frame_.get())) < 0) {
        why = ffmpeg::error_text(err);
        return err;
    }
    return sourceSize(frame_->width, frame_->height, size_, why);
}

bool FileSource::render(long, unsigned char* uyvy)
{
    if (failed_)
        return false;
    // The picture decoded last is shown now, so open() already holds the first.
    const bool ok = converter_.convert(frame_.get(), size_.width, size_.height, uyvy);
    av_frame_unref(frame_.get());
    if (input_.next(frame_.get()) < 0 &&
        (input_.rewind() < 0 || input_.next(frame_.get()) < 0))
        failed_ = true;
    return ok;
}

}  // namespace

std::unique_ptr<PictureSource> openFileSource(const std::string& path, std::string& why)
{
    auto file = std::make_unique<FileSource>();
    if (file->open(path, why) < 0)
        return nullptr;
    return file;
}

}  // namespace qtstandin
