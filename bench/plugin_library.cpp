// Whole-image script functions on a 720x480 frame, called from a Lua camera
// filter, against a plain C++ loop over the same raster doing the same work.
//   plugin_library                 both sides of all three, with the ratios
//   plugin_library lua|plain OP N  one side only, N calls (for hyperfine)
// OP is negative, add_images or xmirror.
#include "frames/frame.h"
#include "plugins/plugin_host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int W = 720;
constexpr int H = 480;
// 720 * 480 * 3 = 1,036,800 bytes: three per pixel, rows packed without padding. The constructor
// reads and writes this many bytes through the frame's data pointer, so W, H and the frame's size
// must change together.
constexpr std::size_t N = static_cast<std::size_t>(W) * H * 3;

// OP is a global looked up on every exec call, so setting it switches the function under test
// without reloading these definitions. Until select() sets it, it is nil and no branch runs.
const char* const script = R"(
function camfilter_init(n, w, h)
  create_images(2)
  copy_images(0, 1)
end
function camfilter_exec(w, h)
  if OP == 'negative' then negative()
  elseif OP == 'add_images' then add_images(0, 1, 2)
  elseif OP == 'xmirror' then xmirror()
  end
end
)";

// The plain loops: what each function does, written directly on the bytes.
__attribute__((noinline)) void plain_negative(unsigned char* p)
{
    for (std::size_t i = 0; i < N; ++i)
        p[i] = static_cast<unsigned char>(255 - p[i]);
}

__attribute__((noinline)) void plain_add(const unsigned char* a, const unsigned char* b, unsigned char* d)
{
    for (std::size_t i = 0; i < N; ++i) {
        // The sum is held in an unsigned so it can pass 255 before it is capped: 200 + 100 gives
        // 300, stored as 255 and not wrapped to 44.
        const unsigned s = unsigned(a[i]) + b[i];
        d[i] = static_cast<unsigned char>(s > 255 ? 255 : s);
    }
}

__attribute__((noinline)) void plain_xmirror(unsigned char* p)
{
    for (int y = 0; y < H; ++y) {
        unsigned char* row = p + static_cast<std::size_t>(y) * W * 3;
        // Copies the left half over the right in reverse pixel order; the left half stays as it
        // is. With W = 720, x runs from 0 to 359, the last copy going from pixel 359 to 360, so no
        // source pixel is overwritten before it is read.
        for (int x = 0; x < W - 1 - x; ++x)
            std::memcpy(row + 3 * (W - 1 - x), row + 3 * x, 3);
    }
}

struct Bench {
    std::unique_ptr<zivo::Frame> frame = std::make_unique<zivo::Frame>(W, H);
    std::vector<unsigned char> a, b, d;

    Bench()
    {
        // A fixed seed gives the same picture on every run, so timings compare like with like.
        std::mt19937 rng(5);
        for (std::size_t i = 0; i < N; ++i)
            frame->GetData()[i] = static_cast<unsigned char>(rng());
        a.assign(frame->GetData(), frame->GetData() + N);
        b = a;
        std::reverse(b.begin(), b.end());
        d.assign(N, 0);

        // A writable array, because mkdtemp replaces the X's in place with the name it made.
        char dir[] = "/tmp/zivo_bench_XXXXXX";
        if (mkdtemp(dir) == nullptr)
            std::exit(1);
        const std::string path = std::string(dir) + "/bench.lua";
        // The unnamed stream closes at the end of this statement, so the script is fully on disk
        // before load_plugin reads it.
        std::ofstream(path) << script;
        if (load_plugin(path.c_str()) != 1)
            std::exit(1);
        // The file goes first: a directory can only be removed once empty.
        std::remove(path.c_str());
        std::remove(dir);
        camfilter_init(frame.get(), 0);
    }

    // Loads a one-line script that only assigns OP. This relies on the functions from the
    // constructor's load still being defined afterwards, so call it before run_lua.
    void select(const std::string& op)
    {
        const std::string set = "OP = '" + op + "'";
        const std::string path = "/tmp/zivo_bench_op.lua";
        std::ofstream(path) << set;
        load_plugin(path.c_str());
        std::remove(path.c_str());
    }

    void run_lua(int calls)
    {
        for (int i = 0; i < calls; ++i)
            camfilter_exec(frame.get());
    }

    // Works in place on buffers kept between calls, so each call starts from the last one's
    // result; two negatives, for instance, restore the picture. The loops do the same number of
    // steps whatever the bytes hold.
    void run_plain(const std::string& op, int calls)
    {
        for (int i = 0; i < calls; ++i) {
            if (op == "negative")
                plain_negative(a.data());
            else if (op == "add_images")
                plain_add(a.data(), b.data(), d.data());
            else
                plain_xmirror(a.data());
        }
    }
};

// Returns microseconds per call of the fastest batch, since interruptions only add time. A batch
// of 100 calls lasting 52,000 us counts as 520.
template <class F>
double best_of(int batches, int calls, F f)
{
    double best = 1e30;
    for (int i = 0; i < batches; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f(calls);
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::micro>(t1 - t0).count() / calls);
    }
    return best;
}

}  // namespace

// The benchmark runs with silent host hooks from the test support code.
int main(int argc, char** argv)
{
    Bench bench;
    const char* ops[] = {"negative", "add_images", "xmirror"};
    // Prints nothing and checks no ratio here: the outside timer measures the whole process,
    // Bench's setup included.
    if (argc == 4) {
        const std::string side = argv[1], op = argv[2];
        const int calls = std::atoi(argv[3]);
        bench.select(op);
        if (side == "lua")
            bench.run_lua(calls);
        else
            bench.run_plain(op, calls);
        return 0;
    }
    bool ok = true;
    std::printf("%-12s %14s %14s %8s\n", "function", "lua (us/call)", "plain (us/call)", "ratio");
    for (const char* op : ops) {
        bench.select(op);
        // Interleave the two sides so that machine noise hits both alike.
        double lua = 1e30, plain = 1e30;
        // Each side keeps its minimum over 15 rounds of 4 batches of 100 calls, 6,000 calls per
        // function.
        for (int round = 0; round < 15; ++round) {
            lua = std::min(lua, best_of(4, 100, [&](int n) { bench.run_lua(n); }));
            plain = std::min(plain, best_of(4, 100, [&](int n) { bench.run_plain(op, n); }));
        }
        const double ratio = lua / plain;
        // One ratio above 1.5 keeps ok false for the remaining functions and makes the exit status
        // 1.
        ok = ok && ratio <= 1.5;
        std::printf("%-12s %14.1f %14.1f %8.2f\n", op, lua, plain, ratio);
    }
    std::printf("%s: every ratio %s 1.5\n", ok ? "OK" : "SLOW", ok ? "<=" : "not all <=");
    return ok ? 0 : 1;
}
