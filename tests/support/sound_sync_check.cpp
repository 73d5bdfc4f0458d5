// Measures, for the window tests, how far the pictures a program showed
// were from the sound it played, with SDL's disk driver as the device.
//
//   sound_sync_check watch RAW GROWTH SECONDS
//     looks every 0.5 ms, for SECONDS, at RAW (the disk driver's file) and
//     notes each growth: "BEFORE_US TIME_US BYTES" lines on the monotonic
//     clock, the file having been smaller at the look before;
//   sound_sync_check check RAW GROWTH PICTURES RATE FRAME...
//     finds the clicks in RAW (16-bit stereo at 48 kHz) in order, the k-th
//     being the sound of film frame FRAME k; the time each was heard is when
//     the driver wrote it (between the watcher's two looks around it, a
//     click watched less closely than 10 ms is not measured) plus its place
//     in that write (the driver plays a write out over its own length);
//     the time its picture was shown is in
//     PICTURES (the program's "TIME_US REAL_FRAME CAPTURE" lines): that of
//     the first picture shown of frame FRAME k or later. Prints
//     every offset, then "max MS median MS", and exits 1 when a click or a
//     picture is missing, an offset is over one frame or less than half the
//     clicks could be measured;
//   sound_sync_check slices RAW
//     every run of sound in RAW between silences of 5 ms or more, in order:
//     "FIRST_SAMPLE LENGTH PEAK" lines.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

constexpr int kRate = 48000;

long long now_us()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

int watch(const char* raw, const char* growth, double seconds)
{
    FILE* out = std::fopen(growth, "w");
    if (out == nullptr)
        return 2;
    const long long end = now_us() + (long long)(seconds * 1e6);
    long long last = -1, looked = now_us();
    while (now_us() < end) {
        struct stat st;
        const long long t = now_us();
        if (stat(raw, &st) == 0 && st.st_size != last) {
            last = st.st_size;
            std::fprintf(out, "%lld %lld %lld\n", looked, t, (long long)st.st_size);
        }
        looked = t;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    std::fclose(out);
    return 0;
}

// The file was seen at `bytes` at `time`, and was still smaller at `before`.
struct Growth {
    long long before, time, bytes;
};

int check(int argc, char** argv)
{
    std::ifstream in(argv[2], std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    std::vector<Growth> growth;
    {
        std::ifstream g(argv[3]);
        Growth x;
        while (g >> x.before >> x.time >> x.bytes)
            growth.push_back(x);
    }
    struct Picture {
        long long time, frame;
        int capture;
    };
    std::vector<Picture> pictures;
    {
        std::ifstream p(argv[4]);
        Picture x;
        while (p >> x.time >> x.frame >> x.capture)
            pictures.push_back(x);
    }
    const int rate = std::atoi(argv[5]);
    std::vector<long long> frames;
    for (int i = 6; i < argc; ++i)
        frames.push_back(std::atoll(argv[i]));

    // Click onsets: the first sound after at least 20 ms of quiet, when it
    // grows loud within 2 ms.
    std::vector<long long> onsets;
    const size_t n = s.size() / 2;
    long long quiet = kRate;
    for (size_t i = 0; i < n; ++i) {
        const int a = std::abs(int(s[2 * i]));
        if (a > 300 && quiet >= kRate / 50) {
            for (size_t j = i; j < std::min(n, i + kRate / 500); ++j)
                if (std::abs(int(s[2 * j])) > 3000) {
                    onsets.push_back((long long)i);
                    break;
                }
        }
        quiet = a > 300 ? 0 : quiet + 1;
    }
    std::printf("%zu clicks found, %zu expected; %zu pictures noted\n", onsets.size(), frames.size(),
                pictures.size());
    if (onsets.size() < frames.size())
        return 1;
    const double frame_ms = 1000.0 / rate;
    std::vector<double> offsets;
    bool ok = true;
    size_t unmeasured = 0;
    for (size_t k = 0; k < frames.size(); ++k) {
        const long long at_byte = onsets[k] * 4;
        // The write that took the click's sample in.
        size_t w = 0;
        while (w < growth.size() && growth[w].bytes <= at_byte)
            ++w;
        if (w == growth.size()) {
            std::printf("click %zu: no write seen\n", k);
            return 1;
        }
        // The write happened between the two looks at the file around it;
        // a watcher held up longer than 10 ms there measures nothing.
        if (w == 0 || growth[w].time - growth[w].before > 10000) {
            std::printf("frame %lld: not measured, the file was not watched closely then (%.1f ms)\n",
                        frames[k], (growth[w].time - growth[w].before) / 1000.0);
            ++unmeasured;
            continue;
        }
        const long long write_start = growth[w - 1].bytes;
        const double written = (growth[w].before + growth[w].time) / 2.0;
        const double heard = written + (at_byte - write_start) / 4 * 1e6 / kRate;
        // The first picture of that frame or after: a picture whose time
        // passed while the window was busy is dropped, and the next shown.
        auto shown = std::find_if(pictures.begin(), pictures.end(),
                                  [&](const Picture& p) { return p.frame >= frames[k]; });
        if (shown == pictures.end()) {
            std::printf("click %zu (frame %lld): no picture shown from there on\n", k, frames[k]);
            ok = false;
            continue;
        }
        const double off = (shown->time - heard) / 1000.0;
        std::printf("frame %lld: picture of frame %lld %+.1f ms from the sound\n", frames[k],
                    shown->frame, off);
        offsets.push_back(std::fabs(off));
        ok = ok && std::fabs(off) <= frame_ms;
    }
    if (offsets.size() < (frames.size() + 1) / 2) {
        std::printf("only %zu of %zu clicks measured\n", offsets.size(), frames.size());
        return 1;
    }
    std::sort(offsets.begin(), offsets.end());
    std::printf("max %.1f median %.1f ms (one frame: %.1f ms)\n", offsets.back(),
                offsets[offsets.size() / 2], frame_ms);
    return ok ? 0 : 1;
}

// Every run of sound between silences of at least 5 ms: "FIRST LENGTH PEAK".
int slices(const char* raw)
{
    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    const long long n = (long long)s.size() / 2;
    long long first = -1, last = -1;
    int peak = 0;
    for (long long i = 0; i <= n; ++i) {
        const int a = i < n ? std::abs(int(s[2 * i])) : 0;
        if (a != 0) {
            if (first < 0 || i - last > kRate / 200) {
                if (first >= 0)
                    std::printf("%lld %lld %d\n", first, last + 1 - first, peak);
                first = i;
                peak = 0;
            }
            last = i;
            peak = std::max(peak, a);
        }
    }
    if (first >= 0)
        std::printf("%lld %lld %d\n", first, last + 1 - first, peak);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "watch") == 0)
        return watch(argv[2], argv[3], std::atof(argv[4]));
    if (argc == 3 && std::strcmp(argv[1], "slices") == 0)
        return slices(argv[2]);
    if (argc >= 7 && std::strcmp(argv[1], "check") == 0)
        return check(argc, argv);
    std::fprintf(stderr, "usage: sound_sync_check watch RAW GROWTH SECONDS | check RAW GROWTH PICTURES RATE FRAME... | slices RAW\n");
    return 2;
}
