// The status line, the session's messages and the message boxes.
#include "capture_app/zivo_capture_ui.h"

#include "window_look/window_look.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>

#include <ctime>

namespace {

// The status line: one line; a box's text has its lines joined.
std::string status_label(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += "  ";
            continue;
        }
        out += c;
        if (c == '&')
            out += '&';  // FLTK reads "&" as an underline mark
    }
    return out;
}

// A message box reads '@' as the start of a symbol: "@@" is one '@'.
std::string box_label(const std::string& text)
{
    std::string out;
    for (char c : status_label(text))
        out += c == '@' ? std::string("@@") : std::string(1, c);
    return out;
}

const Fl_Color kErrorColour = FL_DARK_RED;

// A message box is as wide as its longest line: lines longer than this are
// broken at spaces (a long path at any byte but inside a UTF-8 character),
// so that the box stays narrower than the window.
const size_t kBoxLineMax = 72;

size_t utf8_length(const std::string& s, size_t from, size_t to)
{
    size_t n = 0;
    for (size_t i = from; i < to; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xc0) != 0x80)
            ++n;
    return n;
}

std::string wrapped(const std::string& text)
{
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        size_t from = start;
        while (utf8_length(text, from, end) > kBoxLineMax) {
            // The last space that keeps the line short enough, else a cut.
            size_t cut = from, chars = 0, space = std::string::npos;
            while (cut < end && chars < kBoxLineMax) {
                if (text[cut] == ' ')
                    space = cut;
                ++cut;
                while (cut < end && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80)
                    ++cut;
                ++chars;
            }
            if (space != std::string::npos && space > from) {
                out += text.substr(from, space - from) + "\n";
                from = space + 1;
            } else {
                out += text.substr(from, cut - from) + "\n";
                from = cut;
            }
        }
        out += text.substr(from, end - from);
        if (end == text.size())
            break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

}  // namespace

void ZivoCaptureUI::show_status(const char* text)
{
    // Nothing wipes the line (the live view says "" on every picture): a
    // message stays until a newer one comes.
    if (text == nullptr || *text == '\0')
        return;
    say(text, false);
}

void ZivoCaptureUI::show_error(const std::string& text)
{
    if (!text.empty())
        say(text, true);
}

// The camera's absence, said as an error until the camera is back.
void ZivoCaptureUI::show_camera_error(const std::string& text)
{
    show_error(text);
    status_about_camera_ = status_error_ && status_ == text;
}

// An error whose cause is gone no longer holds the line.
void ZivoCaptureUI::retract_camera_error()
{
    if (status_error_ && status_about_camera_)
        status_error_ = false;
}

void ZivoCaptureUI::show_ticking(const std::string& text)
{
    if ((status_error_ && actions_ == error_actions_) || box_status == nullptr ||
        text == status_)
        return;
    status_ = text;
    status_error_ = false;
    box_status->copy_label(box_label(text).c_str());
    box_status->color(kPanelColour);
    box_status->labelcolor(FL_BLACK);
    box_status->redraw();
}

void ZivoCaptureUI::say(const std::string& text, bool error)
{
    if (text == status_ && error == status_error_)
        return;
    said_.add(text, error, std::time(nullptr));
    message_history_changed(said_);
    // An error stays until the animator has done something since.
    if (!error && status_error_ && actions_ == error_actions_)
        return;
    status_ = text;
    status_error_ = error;
    status_about_camera_ = false;
    if (error)
        error_actions_ = actions_;
    if (box_status == nullptr)
        return;
    box_status->copy_label(box_label(text).c_str());
    // A line too long for the bar is read whole under the pointer.
    box_status->copy_tooltip(box_label(text).c_str());
    box_status->color(error ? kErrorColour : kPanelColour);
    box_status->labelcolor(error ? FL_WHITE : FL_BLACK);
    box_status->redraw();
}

void ZivoCaptureUI::open_message_history()
{
    message_history_show(said_, win_principal);
}

void ZivoCaptureUI::cb_box_status(Fl_Widget*, void* self)
{
    static_cast<ZivoCaptureUI*>(self)->open_message_history();
}

void ZivoCaptureUI::show_message(const std::string& text)
{
    show_error(text);
    messages_.push_back(text);
    if (!messages_due_) {
        messages_due_ = true;
        Fl::add_timeout(0.0, show_messages, this);
    }
}

// One box at a time; what came meanwhile follows in the next one.
void ZivoCaptureUI::show_messages(void* self)
{
    auto* ui = static_cast<ZivoCaptureUI*>(self);
    ui->messages_due_ = false;
    if (ui->message_open_)
        return;
    ui->message_open_ = true;
    while (!ui->messages_.empty()) {
        std::string text;
        for (const std::string& m : ui->messages_)
            text += (text.empty() ? "" : "\n") + m;
        ui->messages_.clear();
        fl_alert("%s", wrapped(text).c_str());
    }
    ui->message_open_ = false;
}
