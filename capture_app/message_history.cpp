/*
 * Keeps the messages said in the session and lists them in a window that is built on first use and
 * then kept. MessageHistory stores and formats them, while the functions below copy its lines into
 * one shared list widget. Showing the window refills the list, and message_history_changed refills
 * it only while the window is visible, so a caller adds a message first and then reports the
 * change.
 */
#include "capture_app/message_history.h"

#include "window_look/window_look.h"
#include "texts/station_texts.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Double_Window.H>

#include <cstdio>

void MessageHistory::add(const std::string& text, bool error, std::time_t when)
{
    if (text.empty())
        return;
    // Only the newest entry is compared, by text and error flag. A repeat keeps the time of its
    // first showing, and the same text after a different message is stored again.
    if (!messages_.empty() && messages_.back().text == text && messages_.back().error == error)
        return;
    messages_.push_back(SaidMessage{when, text, error});
    while (messages_.size() > kMessageHistoryMax)
        messages_.pop_front();
}

std::string MessageHistory::line_of(const SaidMessage& m) const
{
    // The dashes stay when the time cannot be converted, so the text still starts in the same
    // column.
    char clock[16] = "--:--:--";
    std::tm local{};
    if (localtime_r(&m.when, &local) != nullptr)
        std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
    std::string line = std::string(clock) + "  ";
    // The ten spaces match the eight characters of the clock and the two after it, so continued
    // lines start under the text.
    for (char c : m.text)
        line += c == '\n' ? std::string("\n          ") : std::string(1, c);
    return line;
}

int StatusBox::handle(int event)
{
    // Returning 1 tells FLTK the click was used; other events keep the box's usual handling.
    if (event == FL_PUSH && Fl::event_button() == FL_LEFT_MOUSE) {
        do_callback();
        return 1;
    }
    return Fl_Box::handle(event);
}

namespace {

Fl_Double_Window* history_window = nullptr;
Fl_Browser* history_list = nullptr;

void fill(const MessageHistory& history)
{
    history_list->clear();
    for (const SaidMessage& m : history.messages()) {
        const std::string text = history.line_of(m);
        size_t start = 0;
        // The test is <= so that a text ending in a newline still gives its last, empty line.
        while (start <= text.size()) {
            const size_t end = text.find('\n', start);
            const std::string part =
                text.substr(start, end == std::string::npos ? end : end - start);
            // "@." stops the list from reading format marks in the text;
            // errors in the status line's error colour.
            history_list->add(((m.error ? "@C1@." : "@.") + part).c_str());
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    if (history.messages().empty())
        history_list->add((std::string("@i@.") + texts::tr(texts::no_messages_yet)).c_str());
    // Scrolls to the end, where the newest message is.
    history_list->bottomline(history_list->size());
}

}  // namespace

void message_history_show(const MessageHistory& history, const Fl_Window* over)
{
    if (history_window == nullptr) {
        // Not titled like the main window: tests and the animator find
        // that one by its title.
        history_window = new Fl_Double_Window(640, 300, texts::tr(texts::message_history_title));
        look_main_window(history_window);
        history_list = new Fl_Browser(5, 5, 630, 290);
        history_list->textsize(12);
        history_list->color(FL_WHITE);
        history_window->resizable(history_list);
        history_window->end();
        if (over != nullptr)
            history_window->position(over->x() + 45, over->y() + 85);
    }
    fill(history);
    history_window->show();
}

void message_history_changed(const MessageHistory& history)
{
    // A hidden window can be left stale, since message_history_show fills the list before showing
    // it.
    if (history_window != nullptr && history_window->shown())
        fill(history);
}

Fl_Window* message_history_window()
{
    return history_window;
}
