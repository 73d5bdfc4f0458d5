#include "capture_app/stills_shots.h"

#include "media/jpeg_file.h"
#include "stills_camera/open_camera.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::atomic<unsigned> temp_count{0};

std::string temp_name(const std::string& dir, const std::string& ext)
{
    // Hidden, and ending in neither .jpg nor a RAW extension: neither a take
    // nor an import sees it.
    return dir + "/.shot." + std::to_string(getpid()) + "." + std::to_string(++temp_count) + ext +
           ".tmp";
}

std::string lower_extension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 == name.size() || name.size() - dot > 6)
        return ".raw";
    std::string ext = name.substr(dot);
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (!std::all_of(ext.begin() + 1, ext.end(), [](unsigned char c) { return std::isalnum(c); }))
        return ".raw";
    return ext;
}

}  // namespace

int write_synced_file(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    size_t done = 0;
    int err = 0;
    while (done < bytes.size() && err == 0) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR)
            err = errno;
        else if (n > 0)
            done += size_t(n);
    }
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0)
        ::unlink(path.c_str());
    return err;
}

StillsShots::StillsShots() : worker_([this] { work(); }) {}

StillsShots::~StillsShots()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
    // Photographs nobody named are not kept.
    for (StillsShot& shot : done_) {
        if (!shot.jpeg_temp.empty())
            ::unlink(shot.jpeg_temp.c_str());
        if (!shot.raw_temp.empty())
            ::unlink(shot.raw_temp.c_str());
    }
}

void StillsShots::queue(Job job)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stop_)
            return;
        if (job.shot)
            ++shots_asked_;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
}

void StillsShots::run(std::function<void()> job)
{
    queue(Job{false, std::move(job)});
}

void StillsShots::shoot(const std::string& dir, int width, int height, int duration)
{
    queue(Job{true, [=] { take_shot(dir, width, height, duration); }});
}

bool StillsShots::stop(std::chrono::milliseconds bound)
{
    std::unique_lock<std::mutex> lock(mutex_);
    stop_ = true;
    for (auto it = jobs_.begin(); it != jobs_.end();)
        it = it->shot ? it + 1 : jobs_.erase(it);
    wake_.notify_all();
    if (!end_.wait_for(lock, bound, [this] { return ended_; })) {
        std::fputs("The camera's queued work did not end in time\n", stderr);
        return false;
    }
    lock.unlock();
    if (worker_.joinable())
        worker_.join();
    return true;
}

void StillsShots::remove_from_camera(const std::vector<std::string>& files)
{
    run([files] {
        std::shared_ptr<stills::StillsCamera> camera = stills::openCamera();
        std::string why;
        for (const std::string& file : files)
            if (camera && camera->remove(file, why) < 0)
                std::fprintf(stderr, "Cannot remove %s from the camera: %s\n", file.c_str(),
                             why.c_str());
    });
}

void StillsShots::tell(const std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back(text);
}

bool StillsShots::collect_message(std::string& text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (messages_.empty())
        return false;
    text = std::move(messages_.front());
    messages_.pop_front();
    return true;
}

int StillsShots::pending() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return shots_asked_;
}

bool StillsShots::collect(StillsShot& shot)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (done_.empty())
        return false;
    shot = std::move(done_.front());
    done_.pop_front();
    --shots_asked_;
    return true;
}

void StillsShots::finish()
{
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !running_job_; });
}

void StillsShots::work()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) {
            // Stopped with nothing left to do.
            ended_ = true;
            end_.notify_all();
            idle_.notify_all();
            return;
        }
        std::function<void()> job = std::move(jobs_.front().run);
        jobs_.pop_front();
        running_job_ = true;
        lock.unlock();
        job();
        job = nullptr;  // what it held (the camera) goes here, unlocked
        lock.lock();
        running_job_ = false;
        idle_.notify_all();
    }
}

void StillsShots::take_shot(const std::string& dir, int width, int height, int duration)
{
    StillsShot shot;
    shot.duration = duration;
    auto finished = [this, &shot] {
        std::lock_guard<std::mutex> lock(mutex_);
        done_.push_back(std::move(shot));
    };
    std::shared_ptr<stills::StillsCamera> camera = stills::openCamera();
    if (!camera || camera->lost()) {
        shot.why = "no stills camera is open";
        shot.lost = true;
        return finished();
    }
    std::vector<stills::ShotFile> files;
    if (camera->shoot(files, shot.why) < 0) {
        shot.lost = camera->lost();
        return finished();
    }
    for (const stills::ShotFile& f : files)
        shot.camera_files.push_back(f.path);
    shot.keep_in_camera = camera->savesToCard();
    const auto jpeg = std::find_if(files.begin(), files.end(),
                                   [](const stills::ShotFile& f) { return f.jpeg; });
    if (jpeg == files.end()) {
        shot.why = "the camera gave no JPEG picture (its image format is RAW only?)";
        shot.keep_in_camera = true;  // nothing of it is kept here
        return finished();
    }
    const stills::ShotFile* raw = nullptr;
    for (const stills::ShotFile& f : files)
        if (!f.jpeg)
            raw = &f;

    // The picture in memory: the photograph scaled down as it is decoded.
    shot.frame = std::make_unique<zivo::Frame>(width, height);
    std::FILE* in = fmemopen(const_cast<char*>(jpeg->bytes.data()), jpeg->bytes.size(), "rb");
    const bool decoded = in && read_JPEG_stream_fitted(in, jpeg->name.c_str(), shot.frame->GetData(),
                                                width, height);
    if (in)
        std::fclose(in);
    if (!decoded) {
        shot.why = "the camera's picture " + jpeg->name + " cannot be decoded";
        shot.frame.reset();
        shot.keep_in_camera = true;
        return finished();
    }

    // The camera's own bytes, untouched, safely on disk before anything else.
    shot.jpeg_temp = temp_name(dir, ".jpg");
    if (const int err = write_synced_file(shot.jpeg_temp, jpeg->bytes)) {
        shot.why = "cannot write " + shot.jpeg_temp + ": " + std::strerror(err);
        shot.jpeg_temp.clear();
        shot.keep_in_camera = true;
        return finished();
    }
    if (raw) {
        shot.raw_ext = lower_extension(raw->name);
        shot.raw_temp = temp_name(dir, shot.raw_ext);
        if (const int err = write_synced_file(shot.raw_temp, raw->bytes)) {
            shot.why = "cannot write " + shot.raw_temp + ": " + std::strerror(err);
            ::unlink(shot.jpeg_temp.c_str());
            shot.jpeg_temp.clear();
            shot.raw_temp.clear();
            shot.keep_in_camera = true;
            return finished();
        }
    }
    if (!camera->liveView())
        stills::publishStill(jpeg->bytes);
    shot.ok = true;
    finished();
}
