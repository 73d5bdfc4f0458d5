/*
 * Reads a video or a folder of JPEG files into memory on its own thread. start() launches read(),
 * which fills loaded_ through FootageSink; finish(), polled by the caller, joins the thread and
 * moves the result into shown_, where frame() looks pictures up. Until then shown_ keeps the
 * earlier footage, so it can still be displayed during a new read.
 */
#include "capture_app/reference_footage.h"

#include "media/capture_sink.h"
#include "media/jpeg_file.h"
#include "media/video_encoder.h"
#include "texts/capture_texts.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace {

// Every real frame of the footage as one picture: a capture lasting n real
// frames is that picture n times (shared).
class FootageSink : public CaptureSink {
public:
    FootageSink(int width, int height, std::vector<std::shared_ptr<zivo::Frame>>* frames,
                const std::atomic<bool>* stop)
        : width_(width), height_(height), frames_(frames), stop_(stop)
    {
    }
    int width() const override { return width_; }
    int height() const override { return height_; }
    bool room_for_picture() override
    {
        // Counts pictures, not frames, since repeats share memory. At 960 by 540 each takes
        // 1,555,200 bytes.
        return (pictures_ + 1) * size_t(width_) * size_t(height_) * 3 <= ReferenceFootage::kMaxBytes;
    }
    bool put(zivo::Frame* frame, int, int duration) override
    {
        // Takes ownership at once, so the frame is freed even if the list is full.
        std::shared_ptr<zivo::Frame> kept(frame);
        ++pictures_;
        for (int i = 0; i < std::max(1, duration) && frames_->size() < kMaxFrames; ++i)
            frames_->push_back(kept);
        return frames_->size() < kMaxFrames && !*stop_;
    }
    int real_frames() const override { return int(frames_->size()); }

private:
    static constexpr size_t kMaxFrames = 100000;
    int width_, height_;
    size_t pictures_ = 0;
    std::vector<std::shared_ptr<zivo::Frame>>* frames_;
    const std::atomic<bool>* stop_;  // the program is leaving: no more
};

bool is_jpeg_name(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == "jpg" || ext == "jpeg";
}

}  // namespace

ReferenceFootage::~ReferenceFootage()
{
    stop();
}

void ReferenceFootage::stop()
{
    // Set before joining, so the thread can end at its next check instead of reading everything.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

bool ReferenceFootage::start(const std::string& path, int width, int height)
{
    if (reading_ || width <= 0 || height <= 0)
        return false;
    // A finished thread still has to be joined: assigning over a joinable std::thread ends the
    // program.
    if (thread_.joinable())
        thread_.join();
    reading_ = true;
    done_ = false;
    stop_ = false;
    // Every picture a capture of its own: frame k stays frame k.
    set_video_load_mode(1);
    thread_ = std::thread(&ReferenceFootage::read, this, path, width, height);
    return true;
}

void ReferenceFootage::read(std::string path, int width, int height)
{
    loaded_.clear();
    why_.clear();
    loaded_path_ = path;
    FootageSink sink(width, height, &loaded_, &stop_);
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        why_ = texts::format(texts::footage_not_opened, std::strerror(errno));
    } else if (S_ISDIR(st.st_mode)) {
        std::vector<std::string> names;
        if (DIR* dir = opendir(path.c_str())) {
            while (const dirent* e = readdir(dir))
                if (is_jpeg_name(e->d_name))
                    names.push_back(e->d_name);
            closedir(dir);
        }
        // readdir() gives no fixed order. Names compare as text, so 10.jpg comes before 2.jpg
        // unless numbers are padded with zeros.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            if (!sink.room_for_picture() || stop_)
                break;
            auto* frame = new zivo::Frame(width, height);
            if (read_JPEG_fitted((path + "/" + name).c_str(), frame->GetData(), width, height))
                sink.put(frame, 3, 1);
            else
                delete frame;
        }
        if (loaded_.empty())
            why_ = texts::tr(texts::footage_folder_without_jpeg);
    } else if (S_ISREG(st.st_mode)) {
        VideoEncoder().avffmpeg_read(sink, path.c_str());
        if (loaded_.empty())
            why_ = texts::tr(texts::footage_not_readable_video);
    } else {
        why_ = texts::tr(texts::footage_neither_file_nor_folder);
    }
    // Set last, once loaded_ and why_ are complete; finish() takes them only when both flags say
    // so.
    done_ = true;
    reading_ = false;
}

bool ReferenceFootage::finish(std::string* why)
{
    why->clear();
    if (!done_ || reading_)
        return false;
    done_ = false;
    if (thread_.joinable())
        thread_.join();
    // A failed read leaves shown_ untouched.
    if (loaded_.empty()) {
        *why = why_;
        return false;
    }
    // Frees the old pictures, so pointers from earlier frame() calls must not be used afterwards.
    shown_ = std::move(loaded_);
    shown_path_ = loaded_path_;
    loaded_.clear();
    return true;
}

const zivo::Frame* ReferenceFootage::frame(int index) const
{
    return index >= 0 && size_t(index) < shown_.size() ? shown_[size_t(index)].get() : nullptr;
}
