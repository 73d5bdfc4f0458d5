// The animator's program after each capture, take back and export: its
// preference read at start, its failures said in the status line.
#include "capture_app/zivo_capture_ui.h"

#include "files/file_paths.h"
#include "texts/capture_texts.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

// With no preferences folder or no settings file this returns before configure, leaving the hook
// as it was. The take's folder must be known before the call, because the log's path is built from
// it.
void ZivoCaptureUI::load_hook()
{
    const std::string dir = user_config_dir();
    if (dir.empty())
        return;
    const std::string path = dir + "/zivo-capture-hook.conf";
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return;
    std::vector<std::string> problems;
    HookSettings settings;
    // Type and size are checked before opening, because the file is read whole into memory and a
    // pipe could block the window. Exactly 16384 bytes is still accepted.
    if (!S_ISREG(st.st_mode) || st.st_size > 16 * 1024) {
        problems.push_back(texts::tr(texts::hook_settings_not_small_file));
    } else {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        hook_settings_parse(text.str(), settings, problems);
    }
    if (!problems.empty()) {
        std::string text = texts::format(texts::hook_settings_problems, path);
        for (size_t i = 0; i < problems.size() && i < 8; ++i)
            text += "\n" + problems[i];
        show_message(text);
    }
    // Problems do not stop this: the hook is configured with whatever the parser filled in, or
    // with default settings when the file was refused unread.
    hook_.configure(settings, take.dir + "/hooks.log");
    if (hook_.enabled())
        std::printf("Hook %s\n", settings.program.c_str());
}

// Successful runs are passed over in silence. The status line gets only the file's name, to stay
// short.
void ZivoCaptureUI::hooks_finished()
{
    for (const HookOutcome& o : hook_.take_outcomes()) {
        if (o.ok)
            continue;
        const size_t slash = o.file.rfind('/');
        const std::string shown = slash == std::string::npos ? o.file : o.file.substr(slash + 1);
        std::fprintf(stderr, "Hook failed (%s %s): %s\n", o.event.c_str(), shown.c_str(),
                     o.what.c_str());
        show_error(texts::format(texts::hook_failed, shown, o.what));
    }
}
