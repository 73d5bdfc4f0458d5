#include "convert_app/convert_progress.h"

#include "media/media_progress.h"

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
const auto kInterval = std::chrono::milliseconds(100);

bool shown = false;
Clock::time_point last_shown;

// `end` "\r" keeps the cursor on the line for the next rewrite.
void print(const MediaProgress& p, const char* end)
{
    std::fprintf(stderr, "pictures read=%7ld captures kept=%7ld pictures written=%7ld%s",
                 p.pictures_read, p.captures_kept, p.pictures_written, end);
    std::fflush(stderr);
    shown = true;
}

void on_count(const MediaProgress& p)
{
    const Clock::time_point now = Clock::now();
    if (shown && now - last_shown < kInterval)
        return;
    last_shown = now;
    print(p, "\r");
}

}  // namespace

void progress_line_show()
{
    media_progress_listen(on_count);
}

void progress_line_end()
{
    if (!shown)
        return;
    print(media_progress(), "\n");
    shown = false;
}
