/*
 * Notes gather in one unlocked process-wide vector, so calls must not overlap across threads, and
 * reach the file only on a flush, which keeps disk writes out of drawing.
 */
#include "viewer/picture_log.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Note {
    int64_t time_us;
    int64_t real_frame;
    int capture;
};

const char* log_path()
{
    static const char* path = std::getenv("ZIVO_PICTURE_LOG");
    return path != nullptr && *path != '\0' ? path : nullptr;
}

std::vector<Note>& notes()
{
    static std::vector<Note> kept;
    return kept;
}

}  // namespace

bool picture_log_on()
{
    return log_path() != nullptr;
}

void picture_log_shown(int64_t real_frame, int capture)
{
    if (log_path() == nullptr)
        return;
    using namespace std::chrono;
    const int64_t t = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    std::vector<Note>& kept = notes();
    // Only the last note is compared, so a picture returning after another is noted again.
    if (!kept.empty() && kept.back().capture == capture && kept.back().real_frame == real_frame)
        return;  // drawn again, not shown anew
    // Room goes from 0 to 4096, then 12288, so reallocation stays rare during playback.
    if (kept.capacity() == kept.size())
        kept.reserve(kept.size() * 2 + 4096);
    kept.push_back({t, real_frame, capture});
}

void picture_log_flush()
{
    const char* path = log_path();
    if (path == nullptr || notes().empty())
        return;
    if (FILE* f = std::fopen(path, "a")) {
        for (const Note& n : notes())
            std::fprintf(f, "%lld %lld %d\n", (long long)n.time_us, (long long)n.real_frame, n.capture);
        std::fclose(f);
    }
    // Runs even if the file did not open, so old notes never reach the next flush.
    notes().clear();
}
