#include "convert_app/convert_progress.h"

#include "media/console_lock.h"
#include "media/media_progress.h"

#include <chrono>
#include <cstdio>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;
const auto kInterval = std::chrono::milliseconds(100);

std::mutex line_lock;  // the line and the state below
bool shown = false;
bool paused = false;
Clock::time_point started;
Clock::time_point last_shown;

// "1:02:03" or "2:03".
void format_time(double seconds, char* text, size_t size)
{
    const long s = static_cast<long>(seconds + 0.5);
    if (s >= 3600)
        std::snprintf(text, size, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, size, "%ld:%02ld", s / 60, s % 60);
}

// `end` "\r" keeps the cursor on the line for the next rewrite.
void print(const MediaProgress& p, const char* end)
{
    const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
    const double rate = elapsed > 0 ? p.pictures_read / elapsed : 0;
    char left[48] = "";
    if (p.pictures_expected > 0 && rate > 0) {
        const long remaining = p.pictures_expected > p.pictures_read
                                   ? p.pictures_expected - p.pictures_read
                                   : 0;
        char time[24];
        format_time(remaining / rate, time, sizeof time);
        std::snprintf(left, sizeof left, " time left %s", time);
    }
    // The clearing spaces cover a longer line written before.
    std::fprintf(stderr,
                 "pictures read=%7ld captures kept=%7ld pictures written=%7ld %7.1f pictures/s%s   %s",
                 p.pictures_read, p.captures_kept, p.pictures_written, rate, left, end);
    std::fflush(stderr);
    shown = true;
}

void on_count(const MediaProgress& p)
{
    std::lock_guard<std::mutex> guard(line_lock);
    const Clock::time_point now = Clock::now();
    if (paused || (shown && now - last_shown < kInterval))
        return;
    // Never into the middle of another thread's block of lines (the
    // writer's description of its output): this count is skipped, and the
    // next one shows.
    std::unique_lock<std::mutex> console(console_lock(), std::try_to_lock);
    if (!console.owns_lock())
        return;
    last_shown = now;
    print(p, "\r");
}

}  // namespace

void progress_line_show()
{
    {
        std::lock_guard<std::mutex> guard(line_lock);
        started = Clock::now();
    }
    media_progress_listen(on_count);
}

void progress_line_end()
{
    std::lock_guard<std::mutex> guard(line_lock);
    if (!shown)
        return;
    print(media_progress(), "\n");
    shown = false;
}

void progress_line_pause()
{
    progress_line_end();
    std::lock_guard<std::mutex> guard(line_lock);
    paused = true;
}

void progress_line_resume()
{
    std::lock_guard<std::mutex> guard(line_lock);
    paused = false;
}
