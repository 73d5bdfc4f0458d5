// The session's messages: every text the status line or a message box
// showed, with the time it was said, so that one replaced before the
// animator read it can still be found. Kept in memory only; the oldest go
// once there are more than kMessageHistoryMax.
#ifndef ZIVO_CAPTURE_APP_MESSAGE_HISTORY_H
#define ZIVO_CAPTURE_APP_MESSAGE_HISTORY_H

#include <FL/Fl_Box.H>
#include <FL/Fl_Window.H>

#include <ctime>
#include <deque>
#include <string>

constexpr size_t kMessageHistoryMax = 200;

struct SaidMessage {
    std::time_t when = 0;
    std::string text;
    bool error = false;
};

class MessageHistory {
public:
    // A text said again at once is kept once (the camera's retries).
    void add(const std::string& text, bool error, std::time_t when);
    const std::deque<SaidMessage>& messages() const { return messages_; }
    // Lines for a list, newest last: "HH:MM:SS  text", a message of
    // several lines continued under its first with an indent.
    std::string line_of(const SaidMessage& m) const;

private:
    std::deque<SaidMessage> messages_;
};

// The status line: a click opens the history.
class StatusBox : public Fl_Box {
public:
    using Fl_Box::Fl_Box;
    int handle(int event) override;
};

// Opens (or raises) the window that lists the history, over `over`'s view
// the first time; it follows what is said while it is open.
void message_history_show(const MessageHistory& history, const Fl_Window* over);
// The list again, when the window is open.
void message_history_changed(const MessageHistory& history);
// The history window, or null when it was never opened.
Fl_Window* message_history_window();

#endif
