#include "capture_app/stills_settings_dialog.h"

#include "capture/stills_settings.h"
#include "stills_camera/widget_text.h"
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

constexpr int kWidth = 560;
constexpr int kLabelWidth = 210;
constexpr int kRow = 30;
constexpr int kMaxHeight = 560;

struct Entry {
    CameraWidget* widget = nullptr;
    std::string name;
    std::string label;
    std::string section;
    CameraWidgetType type = GP_WIDGET_TEXT;
    bool readonly = false;
    std::vector<std::string> choices;
    Fl_Widget* control = nullptr;
};

struct Dialog {
    stills::StillsCamera* camera = nullptr;
    std::string settings_file;
    std::vector<Entry> entries;
    Fl_Box* message = nullptr;
};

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

void collect(CameraWidget* widget, const std::string& section, std::vector<Entry>& out)
{
    CameraWidgetType type;
    if (gp_widget_get_type(widget, &type) < GP_OK)
        return;
    const char* label = nullptr;
    gp_widget_get_label(widget, &label);
    if (type == GP_WIDGET_WINDOW || type == GP_WIDGET_SECTION) {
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
    Entry e;
    e.widget = widget;
    const char* name = nullptr;
    gp_widget_get_name(widget, &name);
    e.name = name ? name : "";
    e.label = label && *label ? label : e.name;
    e.section = section;
    e.type = type;
    int ro = 0;
    gp_widget_get_readonly(widget, &ro);
    e.readonly = ro != 0 || type == GP_WIDGET_DATE;
    if (type == GP_WIDGET_RADIO || type == GP_WIDGET_MENU) {
        const int count = gp_widget_count_choices(widget);
        for (int i = 0; i < count; ++i) {
            const char* choice = nullptr;
            if (gp_widget_get_choice(widget, i, &choice) >= GP_OK && choice)
                e.choices.push_back(choice);
        }
    }
    if (!e.name.empty())
        out.push_back(std::move(e));
}

int rank(const std::string& name)
{
    const auto end = std::end(kFirst);
    const auto it = std::find(std::begin(kFirst), end, name);
    return it == end ? int(std::size(kFirst)) : int(it - std::begin(kFirst));
}

// What the control now holds, as the camera takes it.
std::string control_text(const Entry& e)
{
    char number[32];
    switch (e.type) {
    case GP_WIDGET_RADIO:
    case GP_WIDGET_MENU: {
        const int i = static_cast<Fl_Choice*>(e.control)->value();
        return i >= 0 && size_t(i) < e.choices.size() ? e.choices[size_t(i)] : "";
    }
    case GP_WIDGET_TOGGLE:
        return static_cast<Fl_Check_Button*>(e.control)->value() ? "1" : "0";
    case GP_WIDGET_RANGE:
        std::snprintf(number, sizeof number, "%g", static_cast<Fl_Valuator*>(e.control)->value());
        return number;
    default:
        return static_cast<Fl_Input*>(e.control)->value();
    }
}

void show_value(Entry& e, const std::string& text)
{
    switch (e.type) {
    case GP_WIDGET_RADIO:
    case GP_WIDGET_MENU: {
        auto* choice = static_cast<Fl_Choice*>(e.control);
        auto it = std::find(e.choices.begin(), e.choices.end(), text);
        if (it == e.choices.end()) {
            // A value the camera has but does not list: shown as it is.
            e.choices.push_back(text);
            choice->add("x");
            choice->replace(choice->size() - 2, e.choices.back().c_str());
            it = e.choices.end() - 1;
        }
        choice->value(int(it - e.choices.begin()));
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

void cb_changed(Fl_Widget* w, void* data)
{
    auto* d = static_cast<Dialog*>(data);
    auto it = std::find_if(d->entries.begin(), d->entries.end(),
                           [w](const Entry& e) { return e.control == w; });
    if (it == d->entries.end())
        return;
    Entry& e = *it;
    const std::string wanted = control_text(e);
    std::string why;
    if (d->camera->setValue(e.name, wanted, why) < GP_OK) {
        std::fprintf(stderr, "The camera refused %s = %s: %s\n", e.name.c_str(), wanted.c_str(),
                     why.c_str());
        say(*d, d->camera->lost()
                    ? "A câmera não responde: " + e.label + " não mudou."
                    : "A câmera recusou " + e.label + " = " + wanted + ".");
    } else {
        stills_settings_remember(d->settings_file, d->camera->name().model, e.name, wanted);
        stills::setWidgetText(e.widget, wanted);  // the camera's value now
        say(*d, e.label + ": " + wanted);
    }
    // The control shows the camera's value: asked again, or the last known
    // when the camera does not answer.
    std::string now;
    if (d->camera->value(e.name, now) || stills::widgetText(e.widget, now))
        show_value(e, now);
}

void cb_close(Fl_Widget* w, void*)
{
    w->window()->hide();
}

Fl_Widget* make_control(Entry& e, int x, int y, int w, Dialog& d)
{
    std::string text;
    stills::widgetText(e.widget, text);
    switch (e.type) {
    case GP_WIDGET_RADIO:
    case GP_WIDGET_MENU: {
        auto* choice = new Fl_Choice(x, y, w, kRow - 6);
        for (size_t i = 0; i < e.choices.size(); ++i) {
            // Added as a placeholder, then named: add() reads '/' and '&'.
            choice->add("x");
            choice->replace(int(i), e.choices[i].c_str());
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
        float lo = 0, hi = 0, step = 0;
        gp_widget_get_range(e.widget, &lo, &hi, &step);
        slider->bounds(lo, hi);
        slider->step(step > 0 ? step : 0);
        slider->when(FL_WHEN_RELEASE);
        e.control = slider;
        break;
    }
    default: {
        auto* input = new Fl_Input(x, y, w, kRow - 6);
        input->when(FL_WHEN_ENTER_KEY | FL_WHEN_NOT_CHANGED);
        e.control = input;
        break;
    }
    }
    show_value(e, text);
    e.control->callback(cb_changed, &d);
    if (e.readonly)
        e.control->deactivate();
    return e.control;
}

}  // namespace

bool show_stills_settings(stills::StillsCamera& camera, const std::string& settings_file,
                          std::string& why)
{
    CameraWidget* tree = nullptr;
    if (camera.config(&tree, why) < GP_OK)
        return false;
    std::unique_ptr<CameraWidget, int (*)(CameraWidget*)> owned(tree, gp_widget_free);

    Dialog d;
    d.camera = &camera;
    d.settings_file = settings_file;
    collect(tree, "", d.entries);
    std::stable_sort(d.entries.begin(), d.entries.end(), [](const Entry& a, const Entry& b) {
        return std::min(rank(a.name), int(std::size(kFirst))) <
               std::min(rank(b.name), int(std::size(kFirst)));
    });

    // Rows: a heading before the first settings and before every section.
    int rows = 0;
    std::string last = "\x01";
    for (const Entry& e : d.entries) {
        const std::string group = rank(e.name) < int(std::size(kFirst)) ? "" : e.section;
        if (group != last) {
            ++rows;
            last = group;
        }
        ++rows;
    }
    const int body = std::min(rows * kRow + 10, kMaxHeight);
    const std::string title = "Ajustes da câmera: " + camera.name().model;
    auto* win = new Fl_Double_Window(kWidth, body + 80);
    win->copy_label(title.c_str());
    win->color(kPanelColour);
    auto* scroll = new Fl_Scroll(0, 0, kWidth, body);
    scroll->type(Fl_Scroll::VERTICAL);
    scroll->color(kPanelColour);
    int y = 5;
    last = "\x01";
    for (Entry& e : d.entries) {
        const std::string group = rank(e.name) < int(std::size(kFirst)) ? "" : e.section;
        if (group != last) {
            auto* heading = new Fl_Box(10, y, kWidth - 40, kRow - 6);
            heading->copy_label(plain(group.empty() ? "Para toda a filmagem" : group).c_str());
            heading->labelfont(FL_HELVETICA_BOLD);
            heading->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
            y += kRow;
            last = group;
        }
        auto* label = new Fl_Box(10, y, kLabelWidth, kRow - 6);
        label->copy_label(plain(e.label).c_str());
        label->align(FL_ALIGN_RIGHT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
        make_control(e, 20 + kLabelWidth, y, kWidth - kLabelWidth - 50, d);
        y += kRow;
    }
    scroll->end();
    d.message = new Fl_Box(10, body + 8, kWidth - 20, 26);
    d.message->box(FL_DOWN_BOX);
    d.message->color(kPanelColour);
    d.message->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    Fl_Button* close = make_look_button(kWidth - 110, body + 44, 100, 28);
    close->label("Fechar");
    close->callback(cb_close);
    win->end();
    win->resizable(scroll);
    win->set_modal();
    win->show();
    while (win->shown())
        Fl::wait();
    delete win;
    return true;
}
