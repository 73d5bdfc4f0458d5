// The remembered choices into the window at start, and back to the file
// after each change.
#include "capture_app/zivo_capture_ui.h"

#include "capture_app/station_settings.h"
#include "capture_app/view_guides.h"
#include "files/file_errors.h"
#include "texts/capture_texts.h"

#include <cerrno>

#include <cstdio>
#include <string>
#include <vector>

// Starts from the defaults in StationSettings, so a missing or refused file still gives the window
// a full set of choices.
void ZivoCaptureUI::load_station_settings()
{
    StationSettings s;
    const std::string path = station_settings_path();
    std::vector<std::string> problems;
    station_settings_read(path, s, problems);
    if (!problems.empty()) {
        // Said once, in the window; the settings that did read still count.
        std::string text = texts::format(texts::preferences_problems, path);
        // Shows eight problems at most and counts the rest: with 11, eight are listed and 3 are
        // said to be left out.
        for (size_t i = 0; i < problems.size() && i < 8; ++i)
            text += "\n" + problems[i];
        if (problems.size() > 8)
            text += "\n" + texts::format(texts::more_problems_not_shown, problems.size() - 8);
        std::fprintf(stderr, "Preferences: %zu line(s) or the file refused\n", problems.size());
        show_message(text);
    }
    set_onion(s.onion);
    imgv->onion_alpha = s.onion_alpha;
    sl_onion->value(s.onion_alpha);
    set_onion_layers(s.onion_layers);
    // Hands over each set bit by itself: guides 5 leads to calls with 1 and 4.
    for (int i = 0; i < kGuideCount; ++i)
        if (s.guides & (1u << i))
            toggle_guide(1u << i);
    set_mirror(s.mirror_x, s.mirror_y);
    new_take_rate_ = s.rate;
    set_loop(s.loop);
    cnt_short_play->value(s.short_play);
    control_pref_ = s.control;
    control_port_pref_ = s.control_port;
    // Stays last: until here save_station_settings() does nothing, so no change made while loading
    // can write half-applied choices over the file.
    settings_loaded_ = true;
}

// Gathers the choices from where they live, the viewer, the counter and the window's own fields,
// and writes them all each time.
void ZivoCaptureUI::save_station_settings()
{
    if (!settings_loaded_)
        return;
    StationSettings s;
    s.onion = imgv->onion_skin != 0;
    s.onion_alpha = imgv->onion_alpha;
    s.onion_layers = imgv->onion_layers;
    s.guides = imgv->guides;
    s.mirror_x = imgv->mirror_x;
    s.mirror_y = imgv->mirror_y;
    // The rate for new takes, not that of the open take, so working on an older take at 12 does
    // not change what the next one starts with.
    s.rate = new_take_rate_;
    s.loop = imgv->loop != 0;
    s.short_play = static_cast<int>(cnt_short_play->value());
    s.control = control_pref_;
    s.control_port = control_port_pref_;
    if (!station_settings_write(station_settings_path(), s)) {
        // Copied at once, since building the message may change errno.
        const int err = errno;
        show_error(texts::format(texts::preferences_not_written, station_settings_path(),
                                 file_error_text(err)));
    }
}
