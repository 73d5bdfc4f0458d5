#include "capture_app/capture_hooks.h"
#include "files/printable_text.h"

#include "capture_app/zivo_capture_ui.h"
#include "hooks/host_hooks.h"
#include "stills_camera/open_camera.h"
#include "stills_camera/stills_camera.h"
#include "texts/capture_texts.h"

#include <FL/fl_ask.H>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

ZivoCaptureUI* hooks_ui = nullptr;

// The window's thread (static initialisation runs on it). An export writes
// on a thread of its own: what it says there goes to stderr only, and the
// export command tells the window afterwards.
const std::thread::id window_thread = std::this_thread::get_id();

bool on_window_thread()
{
    return std::this_thread::get_id() == window_thread;
}

// The camera selection's notice when it falls back to the file camera.
const char kNoDigitizer[] = "MacVid Camera Not Found, using default";

// A message box draws '@' as the start of a symbol: "@@" is one '@'.
std::string label_text(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '@' ? std::string("@@") : std::string(1, c);
    return out;
}

// The video writer's own words when it cannot write; the export command
// says it in the window with the reason.
const char kCannotWrite[] = "AV_WRITE: could not write to file";

std::string shown_text(const char* text)
{
    if (std::strcmp(text, kCannotWrite) == 0)
        return "";
    if (std::strcmp(text, kNoDigitizer) != 0)
        return text;
    if (stills::isHeldError(stills::lastOpenFailure()))
        return texts::tr(texts::stills_camera_held_press_l);
    const std::string source = hooks_ui != nullptr ? hooks_ui->source : "";
    if (stills::lastOpenFailure() == stills::kTakesNoPhotograph)
        return texts::format(texts::source_takes_no_photographs, label_text(source));
    if (source.empty())
        return texts::tr(texts::camera_not_found_stand_in);
    return texts::format(texts::camera_not_found_stand_in_source, label_text(source));
}

}  // namespace

void capture_hooks_attach(ZivoCaptureUI* ui)
{
    hooks_ui = ui;
}

// The live view says "" on every picture it shows: that is no news, and
// must not wipe what the status line says.
void setMessage(const char* text)
{
    if (hooks_ui != nullptr && text != nullptr && *text != '\0' && on_window_thread())
        hooks_ui->show_status(text);
}

void ui_message(const char* text)
{
    if (text == nullptr)
        return;
    std::fprintf(stderr, "%s\n", printable_lines(text).c_str());
    const std::string shown = shown_text(text);
    if (hooks_ui != nullptr && !shown.empty() && on_window_thread())
        hooks_ui->show_message(shown);
}

int ui_choice(const char* question, const char* button0, const char* button1,
              const char* button2)
{
    return fl_choice("%s", button0, button1, button2, question != nullptr ? question : "");
}

void ui_beep()
{
    fl_beep();
}

void ui_setfilter(int on)
{
    if (hooks_ui != nullptr)
        hooks_ui->set_filter(on);
}
