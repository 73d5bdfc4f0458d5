/*
 * Computes a peak for each film frame on a worker thread while other code reads those already
 * there. set() ends the old worker, clears the results and starts a new one; compute() collects
 * peaks in a batch of its own and appends them under `lock_`, which guards `peaks_` and
 * `problem_`. The counters and flags are atomics, read without the lock.
 */
#include "media/sound_waveform.h"

#include "media/sound_reader.h"
#include "texts/media_texts.h"

#include <algorithm>
#include <cmath>

SoundWaveform::~SoundWaveform()
{
    stop();
}

void SoundWaveform::stop()
{
    // Looked at once per slice, so the join waits for the opening or the read in progress.
    stop_ = true;
    if (worker_.joinable())
        worker_.join();
    stop_ = false;
}

void SoundWaveform::set(const std::string& path, int rate)
{
    if (path == path_ && rate == rate_)
        return;  // kept
    // Before the clearing, or the old worker could still add its peaks to the new sound's.
    stop();
    {
        std::lock_guard<std::mutex> hold(lock_);
        peaks_.clear();
        problem_.clear();
    }
    path_ = path;
    rate_ = rate;
    ready_ = 0;
    done_ = path.empty();
    ++version_;
    if (!path.empty() && rate > 0)
        worker_ = std::thread(&SoundWaveform::compute, this, path, rate);
}

void SoundWaveform::compute(std::string path, int rate)
{
    SoundReader reader;
    std::string why;
    if (!reader.open(path, why)) {
        std::lock_guard<std::mutex> hold(lock_);
        problem_ = why;
        done_ = true;
        ++version_;
        return;
    }
    // At 24 frames a second, 2000 samples.
    const long per_frame = long(sound_samples_for_frames(1, rate));
    std::vector<float> slice(size_t(per_frame) * kSoundChannels);
    std::vector<float> batch;
    while (!stop_) {
        const long n = reader.read(slice.data(), per_frame);
        if (n <= 0)
            break;
        float peak = 0;
        for (long i = 0; i < n * kSoundChannels; ++i)
            peak = std::max(peak, std::fabs(slice[size_t(i)]));
        batch.push_back(std::min(peak, 1.0f));
        // Handed over a second of sound at a time: the window draws what
        // is there meanwhile.
        if (long(batch.size()) >= rate) {
            std::lock_guard<std::mutex> hold(lock_);
            peaks_.insert(peaks_.end(), batch.begin(), batch.end());
            ready_ = long(peaks_.size());
            batch.clear();
            ++version_;
        }
    }
    std::lock_guard<std::mutex> hold(lock_);
    peaks_.insert(peaks_.end(), batch.begin(), batch.end());
    ready_ = long(peaks_.size());
    if (reader.failed())
        problem_ = texts::tr(texts::sound_not_read_to_end);
    done_ = true;
    ++version_;
}

float SoundWaveform::peak(long frame) const
{
    // Turns away unknown frames without the lock; the size is tested again under it.
    if (frame < 0 || frame >= ready_.load())
        return -1;
    std::lock_guard<std::mutex> hold(lock_);
    return frame < long(peaks_.size()) ? peaks_[size_t(frame)] : -1;
}

std::string SoundWaveform::problem() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return problem_;
}
