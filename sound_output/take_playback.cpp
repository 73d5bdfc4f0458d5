/*
 * Turns a whole sound file into 16-bit samples on a detached thread and hands that shared buffer
 * to the output as a cue. A new path in set() replaces the current Load; start(), scrub() and
 * ready() look into it through pcm() under its lock, so they see either nothing or a complete
 * sound. playing_ records whether the output is following start(), and heard_us() gives a time
 * only then.
 */
#include "sound_output/take_playback.h"

#include "media/sound_reader.h"
#include "sound_output/sound_output.h"
#include "texts/media_texts.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

static_assert(kSoundRate == kOutputRate && kSoundChannels == kOutputChannels,
              "the decoded sound goes out as it is");

TakePlayback::TakePlayback(SoundOutput& output) : output_(output) {}

TakePlayback::~TakePlayback()
{
    if (load_)
        load_->stop = true;
}

void TakePlayback::set(const std::string& path, int start_frame)
{
    // Kept before the early return: the same file moved to another frame needs no new decoding,
    // and the next start() or scrub() uses the new offset.
    start_frame_ = start_frame;
    if (path == path_)
        return;
    stop();
    if (load_)
        load_->stop = true;
    // Dropping the pointer is harmless to a running decoder, which holds its own reference to the
    // Load.
    load_.reset();
    path_ = path;
    if (path.empty())
        return;
    output_.open();
    auto load = std::make_shared<Load>();
    load_ = load;
    std::thread([load, path] {
        SoundReader reader;
        std::string why;
        auto pcm = std::make_shared<SoundPcm>();
        if (reader.open(path, why)) {
            std::vector<float> block(size_t(4096) * kSoundChannels);
            long n = 0;
            // A raised stop flag ends the loop between blocks of 4096. Samples are clamped before
            // scaling, so 1.5 becomes 32767 instead of overflowing int16_t, and 0.5 becomes 16384.
            while (!load->stop && (n = reader.read(block.data(), 4096)) > 0)
                for (long i = 0; i < n * kSoundChannels; ++i)
                    pcm->push_back(
                        int16_t(std::lround(std::clamp(block[i], -1.0f, 1.0f) * 32767.0f)));
            if (n < 0)
                why = texts::tr(texts::sound_not_read_to_end);
        }
        // Problem and samples change under one lock. A read error leaves pcm null, so a partly
        // decoded sound is not played.
        std::lock_guard<std::mutex> hold(load->lock);
        load->problem = why;
        if (why.empty() && !load->stop)
            load->pcm = std::move(pcm);
    }).detach();
}

std::shared_ptr<const SoundPcm> TakePlayback::pcm() const
{
    if (!load_)
        return nullptr;
    std::lock_guard<std::mutex> hold(load_->lock);
    return load_->pcm;
}

bool TakePlayback::ready() const
{
    return pcm() != nullptr;
}

std::string TakePlayback::problem() const
{
    if (!load_)
        return "";
    std::lock_guard<std::mutex> hold(load_->lock);
    return load_->problem;
}

bool TakePlayback::start(int64_t frame, int rate)
{
    SoundCue cue;
    cue.pcm = pcm();
    if (cue.pcm == nullptr)
        return playing_ = false;
    cue.offset = sound_sample_of_frame(start_frame_, rate);
    cue.from = sound_sample_of_frame(frame, rate);
    playing_ = output_.play(cue);
    return playing_;
}

int64_t TakePlayback::heard_us()
{
    const int64_t sample = playing_ ? output_.heard() : -1;
    return sample < 0 ? -1 : sample * 1000000 / kOutputRate;
}

void TakePlayback::stop()
{
    // Only playback begun by start() is silenced here; scrub() leaves playing_ false.
    if (playing_)
        output_.stop();
    playing_ = false;
}

bool TakePlayback::scrub(int64_t frame, int rate)
{
    SoundCue cue;
    cue.pcm = pcm();
    if (cue.pcm == nullptr)
        return false;
    cue.offset = sound_sample_of_frame(start_frame_, rate);
    cue.from = sound_sample_of_frame(frame, rate);
    cue.until = sound_sample_of_frame(frame + 1, rate);
    cue.fade = true;
    playing_ = false;  // a slice is no clock for pictures
    return output_.play(cue);
}
