/*
 * Runs the camera's work on one worker thread, in the order asked, and hands the results back
 * through lists that the caller polls. queue appends a Job, work runs them one at a time, and
 * take_shot photographs, writes and checks the files and puts one StillsShot in done_ for collect.
 * Other jobs come in through run and can speak through tell and collect_message. One mutex guards
 * the lists and flags but is free while a job runs, so a slow shot does not hold up queueing or
 * collecting. Once stop_ is set, new jobs are dropped.
 */
#include "capture_app/stills_shots.h"

#include "media/rgb_fit.h"
#include "stills_camera/photo_check.h"
#include "stills_camera/open_camera.h"
#include "take/take.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// With the process number this makes each name new, which O_EXCL in write_synced_file depends on.
// In process 4321 the first .jpg becomes .shot.4321.1.jpg.tmp.
std::atomic<unsigned> temp_count{0};

std::string temp_name(const std::string& dir, const std::string& ext)
{
    // Hidden, and ending in neither .jpg nor a RAW extension: neither a take
    // nor an import sees it.
    return dir + "/.shot." + std::to_string(getpid()) + "." + std::to_string(++temp_count) + ext +
           ".tmp";
}

// The extension in lower case: IMG_7.CR2 gives .cr2. It is .raw when the name has no dot, when
// nothing or more than five characters follow the last one, or when one of them is not a letter or
// digit.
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

// Returns 0, or the errno of the first step that failed. A name that exists is refused and that
// file left alone; after a later failure the half-made file is removed. before_sync runs only once
// all the bytes are written.
int write_synced_file(const std::string& path, const std::string& bytes,
                      const std::function<void()>& before_sync)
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
    if (err == 0 && before_sync)
        before_sync();
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0)
        ::unlink(path.c_str());
    return err;
}

std::string damaged_photo_path(const std::string& dir, const std::string& camera_name)
{
    return photo_beside_take(dir, "foto_danificada_", camera_name);
}

// Gives a path that is free at the moment of asking: IMG_7.JPG with the prefix foto_danificada_
// becomes foto_danificada_IMG_7.JPG, or foto_danificada_IMG_7-2.JPG if that exists. Slashes become
// underscores, so the name stays inside dir. Nothing is reserved, so the move that follows must
// not replace a file.
std::string photo_beside_take(const std::string& dir, const std::string& prefix,
                              const std::string& camera_name)
{
    std::string base = camera_name;
    for (char& c : base)
        if (c == '/')
            c = '_';
    const size_t dot = base.rfind('.');
    const std::string stem = dot == std::string::npos ? base : base.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : base.substr(dot);
    for (int n = 1;; ++n) {
        const std::string path = dir + "/" + prefix + stem +
                                 (n == 1 ? "" : "-" + std::to_string(n)) + ext;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0)
            return path;
    }
}

StillsShots::StillsShots() : worker_([this] { work(); }) {}

// Jobs still queued, of both kinds, are run before the thread ends, and the join waits for them
// without a bound. After it the worker is gone and done_ needs no lock.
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

void StillsShots::shoot(const std::string& dir, int width, int height, int duration, bool test)
{
    queue(Job{true, [=] { take_shot(dir, width, height, duration, test); }});
}

bool StillsShots::stop(std::chrono::milliseconds bound)
{
    std::unique_lock<std::mutex> lock(mutex_);
    stop_ = true;
    // Shots already asked for are still taken; other work, such as settings and removals, is
    // dropped. shots_asked_ stays right because it counts shots alone.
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
    // A file that cannot be removed is only reported, and the others are still tried.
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
    // Covers shots queued, being taken, and finished but not yet collected: three asked for and
    // one collected gives 2.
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
    // An empty list is not enough, as the last job leaves it before it runs.
    idle_.wait(lock, [this] { return jobs_.empty() && !running_job_; });
}

void StillsShots::work()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        // stop_ alone does not end the loop: jobs still listed are run first.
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

void StillsShots::take_shot(const std::string& dir, int width, int height, int duration,
                            bool test)
{
    StillsShot shot;
    shot.duration = duration;
    shot.test = test;
    // Each way out of take_shot goes through this once, failures included, because only a
    // collected result brings pending down. It moves shot away, so nothing may use shot
    // afterwards.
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
    stills::ShotOutcome outcome;
    if (camera->shoot(files, shot.why, &outcome) < 0) {
        shot.lost = camera->lost();
        shot.fired = outcome.fired;
        shot.busy = outcome.busy;
        for (const std::string& left : outcome.left)
            shot.camera_name += (shot.camera_name.empty() ? "" : ", ") +
                                left.substr(left.rfind('/') + 1);
        shot.keep_in_camera = true;
        return finished();
    }
    shot.fired = true;
    shot.keep_in_camera = camera->savesToCard();
    const auto jpeg = std::find_if(files.begin(), files.end(),
                                   [](const stills::ShotFile& f) { return f.jpeg; });
    if (jpeg == files.end()) {
        shot.why = "the camera gave no JPEG picture (its image format is RAW only?)";
        shot.no_jpeg = true;
        shot.keep_in_camera = true;  // nothing of it is kept here
        return finished();
    }
    shot.camera_name = jpeg->name;
    const stills::ShotFile* raw = nullptr;
    for (const stills::ShotFile& f : files)
        if (&f != &*jpeg && !f.jpeg)
            raw = &f;

    // Whether the JPEG is whole is told by decoding it to its last line, at
    // a reduced size, which is also the picture for the view. It starts once
    // the bytes are written and goes on while the disk syncs them (so as
    // not to take the processor from the writing), and nothing is decided
    // before both are done.
    stills::DecodedPhoto photo;
    std::string undecodable;
    // Must stay declared after photo and undecodable, which the task writes by reference. On an
    // early return the future from std::async waits in its destructor, and that runs before
    // theirs.
    std::future<bool> decoded;
    auto start_decoding = [&] {
        decoded = std::async(std::launch::async, [&] {
            return stills::decodeWholeJpeg(jpeg->bytes, width, height, photo, undecodable);
        });
    };

    // The camera's own bytes, untouched, safely on disk before anything
    // else, whole or not.
    shot.jpeg_temp = temp_name(dir, ".jpg");
    if (const int err = write_synced_file(shot.jpeg_temp, jpeg->bytes, start_decoding)) {
        shot.why = "cannot write " + shot.jpeg_temp + ": " + std::strerror(err);
        shot.jpeg_temp.clear();
        shot.keep_in_camera = true;
        return finished();
    }
    if (raw) {
        shot.raw_ext = lower_extension(raw->name);
        shot.raw_temp = temp_name(dir, shot.raw_ext);
        if (const int err = write_synced_file(shot.raw_temp, raw->bytes)) {
            // The pair is kept whole or not at all: when the RAW cannot be written the JPEG's file
            // goes too, and the photograph stays in the camera.
            shot.why = "cannot write " + shot.raw_temp + ": " + std::strerror(err);
            ::unlink(shot.jpeg_temp.c_str());
            shot.jpeg_temp.clear();
            shot.raw_temp.clear();
            shot.keep_in_camera = true;
            return finished();
        }
    }

    ++on_disk_;

    // Whole? Every file as long as the camera said, and the JPEG decoded.
    std::string damage;
    bool whole = stills::sizeAsAnnounced(*jpeg, damage) && (!raw || stills::sizeAsAnnounced(*raw, damage));
    // get() stands on the left so that the decoding is waited for even when a size was already
    // wrong; the first reason found is then the one kept.
    if (!decoded.get() && whole) {
        whole = false;
        damage = jpeg->name + " cannot be decoded: " + undecodable;
    }
    if (!whole) {
        // Kept where the animator finds it, out of the take; the camera keeps
        // its own.
        shot.damaged = true;
        shot.why = damage;
        shot.keep_in_camera = true;
        for (std::string* temp : {&shot.jpeg_temp, &shot.raw_temp}) {
            if (temp->empty())
                continue;
            const std::string& name = temp == &shot.jpeg_temp ? jpeg->name : raw->name;
            std::string kept = damaged_photo_path(dir, name);
            int err = take_move_no_replace(*temp, kept);
            if (err == EEXIST)  // named meanwhile: the next free name
                err = take_move_no_replace(*temp, kept = damaged_photo_path(dir, name));
            shot.damaged_files.push_back(err == 0 ? kept : *temp);
        }
        // The destructor unlinks the temporary files of uncollected shots. With the names cleared,
        // a damaged photograph stays on disk, even one that could not be moved and is listed under
        // its temporary name.
        shot.jpeg_temp.clear();
        shot.raw_temp.clear();
        return finished();
    }
    // These files may later be removed from the camera, so only those written here are listed. A
    // second JPEG, for example, is left out.
    for (const stills::ShotFile& f : files)
        if (&f == &*jpeg || &f == raw)
            shot.camera_files.push_back(f.path);

    shot.frame = std::make_unique<zivo::Frame>(width, height);
    ffmpeg::FrameScaler scaler;
    if (photo.width == width && photo.height == height) {
        std::copy(photo.rgb.begin(), photo.rgb.end(), shot.frame->GetData());
    } else if (!fit_rgb(scaler, photo.rgb.data(), photo.width, photo.height, shot.frame->GetData(),
                        width, height, 0, fit_within(photo.fullWidth, photo.fullHeight, width, height))) {
        // The photograph is whole and on disk: only the view lacks it.
        std::fprintf(stderr, "Cannot scale the photograph %s for the view\n", jpeg->name.c_str());
        // Three bytes a pixel, all black: 1920 x 1080 makes 6,220,800 bytes. The shot still counts
        // as good.
        std::fill(shot.frame->GetData(), shot.frame->GetData() + size_t(width) * height * 3, 0);
    }
    if (!camera->liveView())
        stills::publishStill(jpeg->bytes);
    // Set nowhere else, so a true ok means that the files are synced and whole and the frame is
    // filled.
    shot.ok = true;
    finished();
}
