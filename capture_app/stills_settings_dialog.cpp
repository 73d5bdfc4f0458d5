/*
 * Builds a window from a camera's configuration tree and sends changes made in it back to the
 * camera. Two threads share the work: jobs on the StillsShots queue talk to the camera and leave
 * plain copies in an Exchange under its mutex, while the window's loop picks these up in
 * take_answers and alone touches the widgets. read_rows flattens the tree through collect and
 * sorts it, fill turns the rows into controls, and cb_changed queues a change whose answer sets
 * the control again. A count of unanswered changes keeps an older reading from overwriting a newer
 * choice.
 */
#include "capture_app/stills_settings_dialog.h"

#include "capture/stills_settings.h"
#include "stills_camera/widget_text.h"
#include "texts/capture_texts.h"
#include "window_look/window_look.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Scroll.H>
#include <FL/Fl_Value_Slider.H>

#include <gphoto2/gphoto2-port-result.h>

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// What an animator fixes for a shoot, in this order, by the names libgphoto2
// gives them across makers.
const char* const kFirst[] = {"iso",         "shutterspeed",  "aperture",      "f-number",
                              "whitebalance", "imageformat",  "imagequality",  "capturetarget",
                              "focusmode"};

// The window is 560 wide and 640 high: 560 for the scrolled rows, 80 below for the message and the
// close button. A control starts at 20 + 210 = 230 and is 560 - 210 - 50 = 300 wide, so it ends at
// 530 and leaves 30 pixels for the scroll bar.
constexpr int kWidth = 560;
constexpr int kLabelWidth = 210;
constexpr int kRow = 30;
constexpr int kMaxHeight = 560;

// One setting as the camera described it: plain data, read on the camera's
// queue and shown by the window's thread.
struct Row {
    std::string name;
    std::string label;
    std::string section;
    CameraWidgetType type = GP_WIDGET_TEXT;
    bool readonly = false;
    // Filled only for radio and menu settings. Its order is that of the menu items, so an index in
    // one is an index in the other.
    std::vector<std::string> choices;
    float low = 0, high = 0, step = 0;
    // The last value known from the camera. A choice the animator has just made is held by the
    // control alone until the answer comes.
    std::string value;
};

// The camera's answers, written by its queue's thread and taken by the
// dialog's loop; shared, so that an answer after the dialog closed lands
// somewhere harmless.
struct Answer {
    std::string name;
    std::string wanted;
    bool taken = false;
    std::string why;
    bool lost = false;  // the camera did not answer: nothing was refused
    bool have_now = false;
    std::string now;
};
struct Exchange {
    std::mutex mutex;
    bool rows_ready = false;
    bool read_failed = false;
    std::string read_why;
    std::vector<Row> rows;
    std::deque<Answer> answers;
};

struct Entry {
    Row row;
    Fl_Widget* control = nullptr;
};

// Lives on the stack of show_stills_settings and belongs to the window's thread, so a queued job
// must capture the camera and the exchange, never a pointer to this.
struct Dialog {
    std::shared_ptr<stills::StillsCamera> camera;
    StillsShots* queue = nullptr;
    std::string settings_file;
    std::string model;
    std::shared_ptr<Exchange> exchange;
    std::vector<Entry> entries;
    Fl_Scroll* scroll = nullptr;
    Fl_Box* message = nullptr;
    int pending = 0;  // changes sent and not yet answered
};

// What the dialog last read from a camera of each model: shown at once the
// next time, until the camera's own answer replaces it.
std::map<std::string, std::vector<Row>>& remembered_rows()
{
    static std::map<std::string, std::vector<Row>> rows;
    return rows;
}

// Text drawn as it is: FLTK reads "&" as an underline mark and "@" as a symbol.
std::string plain(const std::string& text)
{
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '&' || c == '@')
            out += c;
    }
    return out;
}

// Goes depth first, so the settings come out in the camera's order. A widget whose type cannot be
// read is dropped with all that is below it.
void collect(CameraWidget* widget, const std::string& section, std::vector<Row>& out)
{
    CameraWidgetType type;
    if (gp_widget_get_type(widget, &type) < GP_OK)
        return;
    const char* label = nullptr;
    gp_widget_get_label(widget, &label);
    if (type == GP_WIDGET_WINDOW || type == GP_WIDGET_SECTION) {
        // A section's own label replaces the one passed down, so a row gets its innermost labelled
        // section. A window, or a section without a label, passes on what it was given.
        const std::string inner = type == GP_WIDGET_SECTION && label ? label : section;
        const int count = gp_widget_count_children(widget);
        for (int i = 0; i < count; ++i) {
            CameraWidget* child = nullptr;
            if (gp_widget_get_child(widget, i, &child) >= GP_OK)
                collect(child, inner, out);
        }
        return;
    }
    if (type == GP_WIDGET_BUTTON)
        return;  // actions, not settings
    Row r;
    const char* name = nullptr;
    gp_widget_get_name(widget, &name);
    r.name = name ? name : "";
    r.label = label && *label ? label : r.name;
    r.section = section;
    r.type = type;
    int ro = 0;
    gp_widget_get_readonly(widget, &ro);
    r.readonly = ro != 0 || type == GP_WIDGET_DATE;
    if (type == GP_WIDGET_RADIO || type == GP_WIDGET_MENU) {
        const int count = gp_widget_count_choices(widget);
        for (int i = 0; i < count; ++i) {
            const char* choice = nullptr;
            if (gp_widget_get_choice(widget, i, &choice) >= GP_OK && choice)
                r.choices.push_back(choice);
        }
    }
    if (type == GP_WIDGET_RANGE)
        gp_widget_get_range(widget, &r.low, &r.high, &r.step);
    stills::widgetText(widget, r.value);
    if (!r.name.empty())
        out.push_back(std::move(r));
}

// The place in kFirst, or its length, 9, for a name that is not there: iso gives 0, whitebalance
// 4. fill uses the same limit to tell the first settings from the rest.
int rank(const std::string& name)
{
    const auto end = std::end(kFirst);
    const auto it = std::find(std::begin(kFirst), end, name);
    return it == end ? int(std::size(kFirst)) : int(it - std::begin(kFirst));
}

// On the camera's queue: its whole configuration, as rows.
void read_rows(stills::StillsCamera& camera, Exchange& exchange)
{
    CameraWidget* tree = nullptr;
    std::string why;
    std::vector<Row> rows;
    const bool read = camera.config(&tree, why) >= GP_OK;
    if (read) {
        collect(tree, "", rows);
        gp_widget_free(tree);
        // Must be stable: everything outside kFirst has the same rank and keeps the tree's order,
        // which holds the rows of a section together under one heading.
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
            return rank(a.name) < rank(b.name);
        });
    } else {
        std::fprintf(stderr, "Cannot read the camera's settings: %s\n", why.c_str());
    }
    // Taken only now, after the slow talk with the camera, so that the window's loop does not wait
    // for it in take_answers.
    std::lock_guard<std::mutex> lock(exchange.mutex);
    exchange.rows_ready = true;
    exchange.read_failed = !read;
    exchange.read_why = why;
    exchange.rows = std::move(rows);
}

// What the control now holds, as the camera takes it.
std::string control_text(const Entry& e)
{
    char number[32];
    switch (e.row.type) {
    case GP_WIDGET_RADIO:
    case GP_WIDGET_MENU: {
        const int i = static_cast<Fl_Choice*>(e.control)->value();
        return i >= 0 && size_t(i) < e.row.choices.size() ? e.row.choices[size_t(i)] : "";
    }
    case GP_WIDGET_TOGGLE:
        return static_cast<Fl_Check_Button*>(e.control)->value() ? "1" : "0";
    case GP_WIDGET_RANGE:
        // Whole numbers go out without a decimal part: 5600.0 is sent as 5600, and 0.5 as 0.5.
        std::snprintf(number, sizeof number, "%g", static_cast<Fl_Valuator*>(e.control)->value());
        return number;
    default:
        return static_cast<Fl_Input*>(e.control)->value();
    }
}

// Sets the control and records the text as the camera's last known value. In FLTK, setting a value
// from code does not run the callback, so showing an answer sends no new change.
void show_value(Entry& e, const std::string& text)
{
    e.row.value = text;
    switch (e.row.type) {
    case GP_WIDGET_RADIO:
    case GP_WIDGET_MENU: {
        auto* choice = static_cast<Fl_Choice*>(e.control);
        auto it = std::find(e.row.choices.begin(), e.row.choices.end(), text);
        if (it == e.row.choices.end()) {
            // A value the camera has but does not list: shown as it is.
            e.row.choices.push_back(text);
            // size() counts the menu's closing item too, so the new item is at size() - 2: with
            // three choices and one added, size() is 5 and the index is 3.
            choice->add("x");
            choice->replace(choice->size() - 2, e.row.choices.back().c_str());
            it = e.row.choices.end() - 1;
        }
        choice->value(int(it - e.row.choices.begin()));
        break;
    }
    case GP_WIDGET_TOGGLE:
        static_cast<Fl_Check_Button*>(e.control)->value(std::atoi(text.c_str()) != 0);
        break;
    case GP_WIDGET_RANGE:
        static_cast<Fl_Valuator*>(e.control)->value(std::strtod(text.c_str(), nullptr));
        break;
    default:
        static_cast<Fl_Input*>(e.control)->value(text.c_str());
        break;
    }
}

void say(Dialog& d, const std::string& text)
{
    d.message->copy_label(plain(text).c_str());
    d.message->redraw();
}

// A change goes to the camera through its queue; the answer comes back to
// the dialog's loop.
void cb_changed(Fl_Widget* w, void* data)
{
    auto* d = static_cast<Dialog*>(data);
    auto it = std::find_if(d->entries.begin(), d->entries.end(),
                           [w](const Entry& e) { return e.control == w; });
    if (it == d->entries.end())
        return;
    Answer asked;
    asked.name = it->row.name;
    asked.wanted = control_text(*it);
    std::shared_ptr<stills::StillsCamera> camera = d->camera;
    std::shared_ptr<Exchange> exchange = d->exchange;
    // Raised here and lowered in take_answers, both on the window's thread, so it needs no lock.
    ++d->pending;
    // The job works on its own copies, as it may run after the dialog is gone. It asks for the
    // value right after setting it, because the camera may hold another one than was wanted; a
    // lost camera is not asked.
    d->queue->run([camera, exchange, asked]() mutable {
        asked.taken = camera->setValue(asked.name, asked.wanted, asked.why) >= GP_OK;
        asked.lost = camera->lost();
        asked.have_now = !asked.lost && camera->value(asked.name, asked.now);
        std::lock_guard<std::mutex> lock(exchange->mutex);
        exchange->answers.push_back(std::move(asked));
    });
    say(*d, texts::format(texts::stills_setting_asked, it->row.label, asked.wanted));
}

void cb_close(Fl_Widget* w, void*)
{
    w->window()->hide();
}

// The new widget joins the group FLTK has open at that moment, so fill calls begin() on the scroll
// first. The class made for each row.type must agree with the unchecked casts in control_text and
// show_value.
Fl_Widget* make_control(Entry& e, int x, int y, int w, Dialog& d)
{
    switch (e.row.type) {
    case GP_WIDGET_RADIO:
    case GP_WIDGET_MENU: {
        auto* choice = new Fl_Choice(x, y, w, kRow - 6);
        for (size_t i = 0; i < e.row.choices.size(); ++i) {
            // Added as a placeholder, then named: add() reads '/' and '&'.
            choice->add("x");
            choice->replace(int(i), e.row.choices[i].c_str());
        }
        e.control = choice;
        break;
    }
    case GP_WIDGET_TOGGLE:
        e.control = new Fl_Check_Button(x, y, w, kRow - 6);
        break;
    case GP_WIDGET_RANGE: {
        auto* slider = new Fl_Value_Slider(x, y, w, kRow - 6);
        slider->type(FL_HOR_NICE_SLIDER);
        slider->bounds(e.row.low, e.row.high);
        slider->step(e.row.step > 0 ? e.row.step : 0);
        // One change for a drag, instead of one queued for every position passed.
        slider->when(FL_WHEN_RELEASE);
        e.control = slider;
        break;
    }
    default: {
        auto* input = new Fl_Input(x, y, w, kRow - 6);
        // Enter sends the text, even an unchanged one. Single keys do not, so a half-typed value
        // is not sent to the camera while it is being typed.
        input->when(FL_WHEN_ENTER_KEY | FL_WHEN_NOT_CHANGED);
        e.control = input;
        break;
    }
    }
    show_value(e, e.row.value);
    e.control->callback(cb_changed, &d);
    if (e.row.readonly)
        e.control->deactivate();
    return e.control;
}

// The rows into the scroll: a heading before the first settings and before
// every section.
void fill(Dialog& d, const std::vector<Row>& rows)
{
    // clear() deletes the old controls, so the entries that point to them must go with it.
    d.scroll->clear();
    d.entries.clear();
    d.entries.reserve(rows.size());
    d.scroll->begin();
    const int top = d.scroll->y();
    int y = top + 5;
    // Not empty, so that the first settings, whose group is the empty string, still get their
    // heading.
    std::string last = "\x01";
    for (const Row& r : rows) {
        const std::string group = rank(r.name) < int(std::size(kFirst)) ? "" : r.section;
        if (group != last) {
            auto* heading = new Fl_Box(10, y, kWidth - 40, kRow - 6);
            const std::string title =
                group.empty() ? texts::tr(texts::stills_settings_whole_shoot) : group;
            heading->copy_label(plain(title).c_str());
            heading->labelfont(FL_HELVETICA_BOLD);
            heading->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
            y += kRow;
            last = group;
        }
        auto* label = new Fl_Box(10, y, kLabelWidth, kRow - 6);
        label->copy_label(plain(r.label).c_str());
        label->align(FL_ALIGN_RIGHT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
        d.entries.push_back(Entry{r, nullptr});
        make_control(d.entries.back(), 20 + kLabelWidth, y, kWidth - kLabelWidth - 50, d);
        y += kRow;
    }
    d.scroll->end();
    d.scroll->scroll_to(0, 0);
    d.scroll->redraw();
}

// Tells whether the controls can stay and only take new values: the same names and types in the
// same order. show_value may have added an unlisted value to a menu, so one choice more than the
// camera lists is accepted: 6 against 5 passes, 7 against 5 has the rows built again.
bool same_settings(const std::vector<Entry>& shown, const std::vector<Row>& rows)
{
    if (shown.size() != rows.size())
        return false;
    for (size_t i = 0; i < rows.size(); ++i)
        if (shown[i].row.name != rows[i].name || shown[i].row.type != rows[i].type ||
            shown[i].row.choices.size() > rows[i].choices.size() + 1)
            return false;
    return true;
}

// What the camera said since the last look.
void take_answers(Dialog& d)
{
    std::vector<Row> rows;
    bool rows_ready = false, read_failed = false;
    std::deque<Answer> answers;
    {
        // Everything is swapped out under the lock and worked on after it, so the camera's thread
        // does not wait for drawing or for the settings file.
        std::lock_guard<std::mutex> lock(d.exchange->mutex);
        rows_ready = d.exchange->rows_ready;
        d.exchange->rows_ready = false;
        read_failed = d.exchange->read_failed;
        rows.swap(d.exchange->rows);
        answers.swap(d.exchange->answers);
    }
    if (rows_ready && read_failed) {
        say(d, texts::tr(texts::stills_settings_not_read));
    } else if (rows_ready) {
        // Values only, when the same settings are shown already: a menu the
        // animator has open stays where it is.
        if (same_settings(d.entries, rows) && d.pending == 0) {
            for (size_t i = 0; i < rows.size(); ++i)
                show_value(d.entries[i], rows[i].value);
        } else if (d.pending == 0) {
            // While a change is unanswered the rows are neither filled in nor used for values:
            // they were read before that change and would put the old value back. Its answer
            // brings the current one.
            fill(d, rows);
        }
        remembered_rows()[d.model] = rows;
        if (d.pending == 0)
            say(d, "");
    }
    for (Answer& a : answers) {
        --d.pending;
        auto it = std::find_if(d.entries.begin(), d.entries.end(),
                               [&](const Entry& e) { return e.row.name == a.name; });
        const std::string label = it != d.entries.end() ? it->row.label : a.name;
        if (!a.taken) {
            std::fprintf(stderr, "The camera refused %s = %s: %s\n", a.name.c_str(),
                         a.wanted.c_str(), a.why.c_str());
            say(d, a.lost ? texts::format(texts::camera_silent_setting_unchanged, label)
                          : texts::format(texts::camera_refused_setting, label, a.wanted));
        } else {
            stills_settings_remember(d.settings_file, d.model, a.name, a.wanted);
            say(d, texts::format(texts::stills_setting_taken, label, a.wanted));
        }
        // The control shows the camera's value: asked again, or the last
        // known when the camera does not answer.
        if (it != d.entries.end()) {
            // Suppose 800 was asked for and refused while the camera stays at 400: now is 400, the
            // row takes it and the menu goes back to 400. Without an answer, the row still has the
            // value from before the change.
            if (a.have_now)
                it->row.value = a.now;
            show_value(*it, it->row.value);
        }
    }
}

}  // namespace

void show_stills_settings(std::shared_ptr<stills::StillsCamera> camera, StillsShots& queue,
                          const std::string& settings_file)
{
    Dialog d;
    d.camera = camera;
    d.queue = &queue;
    d.settings_file = settings_file;
    d.model = camera->name().model;
    d.exchange = std::make_shared<Exchange>();

    const std::string title = texts::format(texts::stills_settings_title, d.model);
    auto* win = new Fl_Double_Window(kWidth, kMaxHeight + 80);
    win->copy_label(title.c_str());
    win->color(kPanelColour);
    d.scroll = new Fl_Scroll(0, 0, kWidth, kMaxHeight);
    d.scroll->type(Fl_Scroll::VERTICAL);
    d.scroll->color(kPanelColour);
    // A group's constructor opens it for new widgets; without this the message box and the button
    // would land inside the scroll.
    d.scroll->end();
    d.message = new Fl_Box(10, kMaxHeight + 8, kWidth - 20, 26);
    d.message->box(FL_DOWN_BOX);
    d.message->color(kPanelColour);
    d.message->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    Fl_Button* close = make_look_button(kWidth - 110, kMaxHeight + 44, 100, 28);
    close->label(texts::tr(texts::stills_settings_close_button));
    close->callback(cb_close);
    win->end();
    win->resizable(d.scroll);
    win->set_modal();

    // What is known at once, then the camera's own answer through its queue
    // (after any shot still waiting there).
    const auto known = remembered_rows().find(d.model);
    // These controls work at once. A change made in them waits in the queue behind the reading
    // that is asked for below.
    if (known != remembered_rows().end())
        fill(d, known->second);
    say(d, texts::tr(texts::reading_stills_settings));
    std::shared_ptr<Exchange> exchange = d.exchange;
    queue.run([camera, exchange] { read_rows(*camera, *exchange); });

    win->show();
    while (win->shown()) {
        // Returns after 50 ms even without an event, so answers are looked for steadily and the
        // camera's thread never has to wake FLTK.
        Fl::wait(0.05);
        take_answers(d);
    }
    delete win;
}
