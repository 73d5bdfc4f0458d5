// Times uyvy2rgb on a 640×480 picture against a plain loop doing the same
// per-pixel arithmetic, and checks that both give the same bytes.
//   yuv_convert                  -> both in one process: pictures per second and ratio
//   yuv_convert engine|plain N   -> converts N pictures the one way (for hyperfine)
#include "capture/file_camera.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

unsigned char channel(float value)
{
    int i = static_cast<int>(value);
    return static_cast<unsigned char>(i < 0 ? 0 : (i > 255 ? 255 : i));
}

// The arithmetic written out per pair, with the multiplications done each time.
void plain_uyvy2rgb(int width, int height, const unsigned char* src, unsigned char* dst)
{
    for (int row = 0; row < height; ++row) {
        for (int p = 0; p < width / 2; ++p, src += 4, dst += 6) {
            const float u = static_cast<float>(src[0] - 128);
            const float v = static_cast<float>(src[2] - 128);
            for (int k = 0; k < 2; ++k) {
                const float y = static_cast<float>(src[1 + 2 * k]);
                dst[3 * k] = channel(y + 1.370705f * v);
                dst[3 * k + 1] = channel((y + (-0.698001f * v)) + (-0.337633f * u));
                dst[3 * k + 2] = channel(y + 1.732446f * u);
            }
        }
    }
}

// A camera-like picture: smooth luma ramps with changing chroma, plus noise.
std::vector<unsigned char> make_picture()
{
    std::vector<unsigned char> src(static_cast<size_t>(kWidth) * kHeight * 2);
    unsigned int seed = 12345;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth / 2; ++x) {
            seed = seed * 1103515245u + 12345u;
            unsigned char* s = &src[(static_cast<size_t>(y) * kWidth / 2 + x) * 4];
            s[0] = static_cast<unsigned char>(x + (seed >> 24) % 16);
            s[1] = static_cast<unsigned char>(y / 2 + x);
            s[2] = static_cast<unsigned char>(255 - y / 2 + (seed >> 16) % 16);
            s[3] = static_cast<unsigned char>(y / 2 + x + (seed >> 8) % 8);
        }
    }
    return src;
}

template <typename Convert>
double seconds_for(int pictures, Convert convert)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < pictures; ++i)
        convert();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    FileCamera cam("none");
    std::vector<unsigned char> src = make_picture();
    std::vector<unsigned char> out(static_cast<size_t>(kWidth) * kHeight * 3);
    std::vector<unsigned char> want(out.size());
    auto engine = [&] { cam.uyvy2rgb(kWidth, kHeight, src.data(), out.data()); };
    auto plain = [&] { plain_uyvy2rgb(kWidth, kHeight, src.data(), want.data()); };

    if (argc > 2) {
        const int n = std::atoi(argv[2]);
        if (std::strcmp(argv[1], "engine") == 0)
            seconds_for(n, engine);
        else
            seconds_for(n, plain);
        return 0;
    }

    engine();
    plain();
    if (out != want) {
        std::fprintf(stderr, "uyvy2rgb differs from the plain arithmetic\n");
        return 1;
    }
    const int n = 300;
    double best_engine = 1e9, best_plain = 1e9;
    for (int rep = 0; rep < 5; ++rep) {
        double a = seconds_for(n, engine), b = seconds_for(n, plain);
        best_engine = a < best_engine ? a : best_engine;
        best_plain = b < best_plain ? b : best_plain;
    }
    std::printf("uyvy2rgb 640x480: %.0f pictures/s\nplain loop:       %.0f pictures/s\n"
                "speed-up: %.2f\n", n / best_engine, n / best_plain, best_plain / best_engine);
    return 0;
}
