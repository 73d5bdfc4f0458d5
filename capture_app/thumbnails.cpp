/*
 * Makes small copies of pictures on one worker thread and keeps them by file name. get() hands out
 * a finished one or queues the name; work() takes the newest name, lets go of the mutex while
 * make() decodes and scales, then files the result in made_ or failed_. The maps, the queue and
 * the take's settings are shared under mutex_. set_take() has to name a folder before get() queues
 * anything, and its generation number keeps results begun under earlier settings out of the maps.
 */
#include "capture_app/thumbnails.h"

#include "media/jpeg_file.h"
#include "media/turned_picture.h"

#include <algorithm>
#include <cmath>

void thumbnail_size(int picture_w, int picture_h, int& thumb_w, int& thumb_h)
{
    // With no known size the whole box is used, which also keeps zero out of the divisions below.
    if (picture_w <= 0 || picture_h <= 0) {
        thumb_w = kThumbMaxW;
        thumb_h = kThumbMaxH;
        return;
    }
    // Fitted inside kThumbMaxW x kThumbMaxH with the picture's shape.
    if (double(picture_w) * kThumbMaxH >= double(picture_h) * kThumbMaxW) {
        thumb_w = kThumbMaxW;
        // 1920 x 1080 gives 64 x 36. A strip of 1000 x 1 would round to height 0, hence the floor
        // of 1.
        thumb_h = std::max(1, int(std::lround(double(kThumbMaxW) * picture_h / picture_w)));
    } else {
        thumb_h = kThumbMaxH;
        thumb_w = std::max(1, int(std::lround(double(kThumbMaxH) * picture_w / picture_h)));
    }
}

void thumbnail_scale(const unsigned char* rgb, int w, int h, int out_w, int out_h,
                     unsigned char* out)
{
    for (int oy = 0; oy < out_h; ++oy) {
        const int y0 = oy * h / out_h;
        // Each output row takes at least one source row, so n below is never 0 even when
        // stretching. Shrinking 100 rows to 48, row 0 averages rows 0 and 1, row 1 rows 2 and 3.
        const int y1 = std::max(y0 + 1, (oy + 1) * h / out_h);
        for (int ox = 0; ox < out_w; ++ox) {
            const int x0 = ox * w / out_w;
            const int x1 = std::max(x0 + 1, (ox + 1) * w / out_w);
            unsigned sum[3] = {0, 0, 0};
            for (int y = y0; y < y1; ++y) {
                const unsigned char* p = rgb + (size_t(y) * w + x0) * 3;
                for (int x = x0; x < x1; ++x, p += 3) {
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                }
            }
            const unsigned n = unsigned((y1 - y0) * (x1 - x0));
            unsigned char* o = out + (size_t(oy) * out_w + ox) * 3;
            for (int c = 0; c < 3; ++c)
                o[c] = static_cast<unsigned char>((sum[c] + n / 2) / n);
        }
    }
}

// worker_ is declared last in the class, so the mutex and the queue exist before the thread starts
// using them.
Thumbnails::Thumbnails() : worker_([this] { work(); }) {}

Thumbnails::~Thumbnails()
{
    stop();
}

void Thumbnails::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        jobs_.clear();
        idle_.notify_all();
    }
    // The join happens with the mutex released, as the worker needs it to finish its last picture
    // and see stopping_.
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

void Thumbnails::set_take(const std::string& dir, int picture_w, int picture_h, int rotation)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (dir == dir_ && picture_w == picture_w_ && picture_h == picture_h_ && rotation == rotation_)
        return;
    dir_ = dir;
    picture_w_ = picture_w;
    picture_h_ = picture_h;
    rotation_ = rotation;
    ++generation_;
    made_.clear();
    failed_.clear();
    queued_.clear();
    jobs_.clear();
    bytes_ = 0;
}

std::shared_ptr<const Thumbnail> Thumbnails::get(const std::string& file)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = made_.find(file);
    if (found != made_.end())
        return found->second;
    // The insert comes last, so a name enters queued_ only when it is really going to be queued,
    // and one already waiting or being made is not queued twice.
    if (stopping_ || dir_.empty() || failed_.count(file) != 0 || !queued_.insert(file).second)
        return nullptr;
    jobs_.push_back(file);
    wake_.notify_one();
    return nullptr;
}

void Thumbnails::forget(const std::string& file)
{
    std::lock_guard<std::mutex> lock(mutex_);
    failed_.erase(file);
    const auto found = made_.find(file);
    if (found != made_.end()) {
        bytes_ -= found->second->rgb.size();
        made_.erase(found);
    }
}

void Thumbnails::forget_failed(const std::string& file)
{
    std::lock_guard<std::mutex> lock(mutex_);
    failed_.erase(file);
}

size_t Thumbnails::bytes() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return bytes_;
}

void Thumbnails::wait_idle()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // The picture being made has already left jobs_, so busy_ has to be checked as well.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

// Decoded at the JPEG library's largest reduction that still gives at least
// the thumbnail's size, then averaged down to it.
std::shared_ptr<const Thumbnail> Thumbnails::make(const std::string& path, int picture_w,
                                                 int picture_h, int rotation)
{
    auto thumb = std::make_shared<Thumbnail>();
    thumbnail_size(picture_w, picture_h, thumb->width, thumb->height);
    int d = 8;
    // For 300 x 200 the thumbnail is 64 x 43: 1/8 gives a width of 37, too small, and 1/4 gives 75
    // x 50, which is used.
    while (d > 1 && (picture_w / d < thumb->width || picture_h / d < thumb->height))
        d /= 2;
    const int dw = std::max(1, (picture_w + d - 1) / d);
    const int dh = std::max(1, (picture_h + d - 1) / d);
    std::vector<unsigned char> decoded(size_t(dw) * dh * 3);
    if (!read_JPEG_fitted_turned(path.c_str(), decoded.data(), dw, dh, rotation))
        return nullptr;
    thumb->rgb.resize(size_t(thumb->width) * thumb->height * 3);
    thumbnail_scale(decoded.data(), dw, dh, thumb->width, thumb->height, thumb->rgb.data());
    return thumb;
}

void Thumbnails::work()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_)
            return;
        const std::string file = jobs_.back();
        jobs_.pop_back();
        // Everything make() needs is copied under the lock, since set_take() may change the
        // members while it runs.
        const unsigned generation = generation_;
        const std::string path = dir_ + "/" + file;
        const int w = picture_w_, h = picture_h_, rotation = rotation_;
        busy_ = true;
        lock.unlock();
        std::shared_ptr<const Thumbnail> thumb = make(path, w, h, rotation);
        lock.lock();
        busy_ = false;
        // After a set_take() the same name may be queued anew, so a late result leaves queued_
        // alone too.
        if (generation == generation_) {
            queued_.erase(file);
            if (thumb) {
                bytes_ += thumb->rgb.size();
                made_[file] = thumb;
            } else {
                failed_.insert(file);
            }
            ++ready_;
        }
        if (jobs_.empty())
            idle_.notify_all();
    }
}
