#include "sound_output/sound_output.h"

#include "texts/media_texts.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

// A buffer of 512 samples is 10.7 ms: a frame's slice of sound starts soon
// after the key, and the clock moves in small steps.
constexpr int kBufferSamples = 512;

int64_t now_us()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

struct SoundOutput::Device {
    std::atomic<State> state{State::Closed};
    std::string problem;  // set before state becomes Failed
    SDL_AudioDeviceID id = 0;
    int latency = kBufferSamples;
    std::thread opener;
    std::atomic<bool> abandoned{false};

    // What plays and where it stands, shared with the callback.
    std::mutex lock;
    SoundCue cue;
    bool playing = false;
    unsigned cue_number = 0;  // a new cue starts a new count
    int64_t position = 0;     // the film sample the next buffer begins with
    bool given = false;       // a buffer of this cue has gone to the device
    int64_t buffer_start = 0;
    int buffer_samples = 0;
    int64_t buffer_time = 0;

    ~Device()
    {
        if (id != 0)
            SDL_CloseAudioDevice(id);
    }

    static void callback(void* self, Uint8* stream, int bytes)
    {
        static_cast<Device*>(self)->fill(reinterpret_cast<int16_t*>(stream),
                                         bytes / int(sizeof(int16_t) * kOutputChannels));
    }

    void fill(int16_t* out, int samples)
    {
        SoundCue playing_cue;
        int64_t at = 0;
        unsigned number = 0;
        bool on = false;
        {
            std::lock_guard<std::mutex> hold(lock);
            on = playing;
            playing_cue = cue;
            at = position;
            number = cue_number;
        }
        if (on)
            sound_cue_fill(playing_cue, at, out, samples);
        else
            std::fill(out, out + samples * kOutputChannels, int16_t(0));
        const int64_t t = now_us();
        std::lock_guard<std::mutex> hold(lock);
        if (number != cue_number)
            return;  // a new cue came meanwhile: it starts with the next buffer
        position = at + samples;
        given = on;
        buffer_start = at;
        buffer_samples = samples;
        buffer_time = t;
    }

    void open_device()
    {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            fail(SDL_GetError());
            return;
        }
        SDL_AudioSpec want{};
        want.freq = kOutputRate;
        want.format = AUDIO_S16SYS;
        want.channels = kOutputChannels;
        want.samples = kBufferSamples;
        want.callback = callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // SDL converts to whatever the device wants: the callback always
        // gives 48 kHz stereo 16-bit.
        id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (id == 0) {
            fail(SDL_GetError());
            return;
        }
        latency = have.samples > 0 ? have.samples : kBufferSamples;
        SDL_PauseAudioDevice(id, 0);
        state = State::Ready;
    }

    void fail(const char* why)
    {
        problem = texts::format(texts::no_sound_output,
                                why != nullptr && *why ? why : texts::tr(texts::no_sound_device));
        state = State::Failed;
    }
};

SoundOutput::SoundOutput() : d_(std::make_shared<Device>()) {}

SoundOutput::~SoundOutput()
{
    if (!d_->opener.joinable())
        return;
    // An opening still under way is left to end on its own: nothing waits on it.
    if (d_->state.load() == State::Opening) {
        d_->abandoned = true;
        d_->opener.detach();
    } else {
        d_->opener.join();
    }
}

void SoundOutput::open()
{
    State closed = State::Closed;
    if (!d_->state.compare_exchange_strong(closed, State::Opening))
        return;
    std::shared_ptr<Device> device = d_;
    d_->opener = std::thread([device] { device->open_device(); });
}

SoundOutput::State SoundOutput::state() const
{
    return d_->state.load();
}

std::string SoundOutput::problem() const
{
    return d_->state.load() == State::Failed ? d_->problem : std::string();
}

bool SoundOutput::play(const SoundCue& cue)
{
    if (d_->state.load() != State::Ready)
        return false;
    std::lock_guard<std::mutex> hold(d_->lock);
    d_->cue = cue;
    d_->playing = true;
    ++d_->cue_number;
    d_->position = cue.from;
    d_->given = false;
    return true;
}

int64_t SoundOutput::heard() const
{
    if (d_->state.load() != State::Ready)
        return -1;
    int64_t from, start, time;
    int samples, latency = d_->latency;
    {
        std::lock_guard<std::mutex> hold(d_->lock);
        if (!d_->playing)
            return -1;
        from = d_->cue.from;
        if (!d_->given)
            return from;  // the device has not taken the first buffer yet
        start = d_->buffer_start;
        samples = d_->buffer_samples;
        time = d_->buffer_time;
    }
    return sound_heard_at(from, start, samples, latency, now_us() - time);
}

void SoundOutput::stop()
{
    std::lock_guard<std::mutex> hold(d_->lock);
    d_->playing = false;
    d_->cue.pcm.reset();
    ++d_->cue_number;
}

SoundOutput& sound_output()
{
    // Never destroyed: the device may still be opening when the program ends.
    static SoundOutput* output = new SoundOutput;
    return *output;
}
