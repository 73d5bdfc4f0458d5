// Pictures through the capture front end (camera -> capture thread -> ring
// -> frame), from a camera that has a 640x480 picture ready on every poll:
//   - pictures per second into a frame of the camera's size (direct path)
//     and into a 720x480 frame (fitted), against the design's cap of 100/s
//     set by the capture thread's 10 ms pause;
//   - the consumer's cost per picture once one is waiting in the ring, as
//     a ratio to one memcpy of the picture's size.
//   video_capture [seconds]   (default 3 per rate measurement)
#include "capture/video_capture.h"
#include "tests/support/scripted_camera.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr size_t kBytes = size_t(kWidth) * kHeight * 3;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double pictures_per_second(zivo::Frame& frame, double seconds)
{
    video_getframe(&frame);  // the thread is running
    int count = 0;
    const auto start = Clock::now();
    while (seconds_since(start) < seconds)
        count += video_getframe(&frame);
    return count / seconds_since(start);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Microseconds of one video_getframe with a picture already waiting: the
// pause lets the capture thread fill the ring first.
double consumer_cost_us(zivo::Frame& frame, int rounds)
{
    std::vector<double> t;
    for (int i = 0; i < rounds; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const auto start = Clock::now();
        video_getframe(&frame);
        t.push_back(seconds_since(start) * 1e6);
    }
    return median(t);
}

double memcpy_cost_us(int rounds)
{
    std::vector<unsigned char> from(kBytes, 1), to(kBytes, 0);
    std::vector<double> t;
    for (int i = 0; i < rounds; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        from[0] = static_cast<unsigned char>(i);
        const auto start = Clock::now();
        std::memcpy(to.data(), from.data(), kBytes);
        t.push_back(seconds_since(start) * 1e6);
        if (to[0] != from[0])
            std::abort();
    }
    return median(t);
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    // A camera with a picture ready on every poll.
    scripted::Script script;
    script.width = kWidth;
    script.height = kHeight;
    script.pictures = {scripted::filled(kWidth, kHeight, 128)};
    script.after = scripted::Script::After::Repeat;
    scripted::set_script(script);
    video_set_camera_factory(scripted::factory);
    if (video_open("none", 0) != 1)
        return 1;
    zivo::Frame direct(kWidth, kHeight), fitted(720, 480);

    const double direct_rate = pictures_per_second(direct, seconds);
    const double fitted_rate = pictures_per_second(fitted, seconds);
    std::printf("pictures per second, %dx%d frame (direct): %.1f (%.2f of the 100/s cap)\n",
                kWidth, kHeight, direct_rate, direct_rate / 100.0);
    std::printf("pictures per second, 720x480 frame (fitted): %.1f (%.2f of the 100/s cap)\n",
                fitted_rate, fitted_rate / 100.0);

    const int rounds = 100;
    const double copy = memcpy_cost_us(rounds);
    const double direct_cost = consumer_cost_us(direct, rounds);
    const double fitted_cost = consumer_cost_us(fitted, rounds);
    std::printf("one memcpy of %zu bytes: %.0f us\n", kBytes, copy);
    std::printf("consumer per picture, direct: %.0f us (%.2f memcpy)\n", direct_cost,
                direct_cost / copy);
    std::printf("consumer per picture, fitted: %.0f us (%.2f memcpy)\n", fitted_cost,
                fitted_cost / copy);
    video_close();
    return 0;
}
