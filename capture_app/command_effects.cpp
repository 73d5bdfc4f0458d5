// The window's side of the command table: running a command by name for
// the keys, buttons and menus, and the state the commands read.
#include "capture_app/zivo_capture_ui.h"

#include "capture_app/key_help.h"
#include "files/file_paths.h"
#include "texts/station_texts.h"

#include <FL/Fl.H>

#include <cstdio>

// A command that fails without having told the user itself gets its error shown here, so one
// failure never brings two messages. The return value only tells success.
bool ZivoCaptureUI::run_command(const std::string& name, const CommandArgs& args)
{
    const CommandResult result = run_station_command(*this, name, args, CommandFrom::kWindow);
    if (!result.ok && !result.said) {
        std::string text = result.error;
        // An empty error has no first letter to raise. The cast keeps bytes above 127 from
        // reaching toupper as negative numbers, which is undefined.
        if (!text.empty())
            text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
        show_error(text + ".");
    }
    return result.ok;
}

StationState ZivoCaptureUI::state() const
{
    StationState s;
    s.captures = int(take.shots.size());
    for (const TakeShot& shot : take.shots)
        s.frames += shot.duration;
    s.rate = take.rate;
    s.rotation = take.rotation;
    // The index from 0 becomes a number from 1: index 2 is reported as 3.
    s.selected = selected_capture() + 1;
    s.next_duration = next_duration_;
    s.live = btn_live->value() != 0;  // the view asked for (L), as it shows
    s.playing = imgv->playing != 0;
    s.camera_lost = imgv->camera_lost != 0;
    s.onion = imgv->onion_skin != 0;
    s.onion_layers = imgv->onion_layers;
    s.flicker = btn_flicker->value() != 0;
    s.loop = imgv->loop != 0;
    s.mirror_x = imgv->mirror_x;
    s.mirror_y = imgv->mirror_y;
    s.guides = imgv->guides;
    s.stills_locked = stills_settings_locked_;
    s.interval = interval_.running();
    // A dialog other than the main window, or a draw still running, counts as busy too, because
    // events can be served from inside either of them.
    s.busy = busy_ || (Fl::modal() != nullptr && Fl::modal() != win_principal) ||
             imgv->drawing();
    return s;
}

void ZivoCaptureUI::select_capture(int capture)
{
    // Any negative number means the live cell; the others are capture indexes that the timeline
    // turns into cells.
    select_cell(capture < 0 ? timeline->live_cell() : timeline->cell_of_capture(capture));
}

void ZivoCaptureUI::load_key_map()
{
    const std::string dir = user_config_dir();
    if (dir.empty())
        return;
    const std::string path = dir + "/zivo-capture-keys.conf";
    std::vector<std::string> problems;
    key_map_read(path, keys_, problems);
    if (problems.empty())
        return;
    // Eight problems at most are listed, so a badly broken file still gives a readable message:
    // with 11, eight are written out and the last line counts the other 3.
    std::string text = texts::format(texts::key_map_lines_refused, path);
    for (size_t i = 0; i < problems.size() && i < 8; ++i)
        text += "\n" + problems[i];
    if (problems.size() > 8)
        text += "\n" + texts::format(texts::and_more_problems, problems.size() - 8);
    std::fprintf(stderr, "Key map: %zu line(s) or the file refused\n", problems.size());
    show_message(text);
}

void ZivoCaptureUI::show_key_help()
{
    // Without a preferences folder the help still opens, with a sentence in place of the path.
    const std::string dir = user_config_dir();
    key_help_show(keys_, dir.empty() ? texts::tr(texts::no_preferences_folder)
                                     : dir + "/zivo-capture-keys.conf",
                  win_principal);
}
