/*
 * Applies the shared colours and boxes to windows and buttons, and puts translated text into
 * FLTK's global dialog labels. Changing those labels makes one too wide for its place, so a check
 * callback walks the shown windows from the event loop and shifts the matching choice.
 */
#include "window_look/window_look.h"

#include "texts/export_texts.h"
#include "texts/player_texts.h"

#include <FL/Fl.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Group.H>
#include <FL/fl_draw.H>
#include <FL/fl_ask.H>

void look_main_window(Fl_Window* window)
{
    window->box(FL_PLASTIC_UP_BOX);
    window->color(kPanelColour);
    window->labelfont(FL_COURIER_ITALIC);
    window->labelcolor(158);
}

Fl_Button* make_look_button(int x, int y, int w, int h)
{
    Fl_Button* b = new Fl_Button(x, y, w, h);
    b->box(FL_PLASTIC_UP_BOX);
    b->color(kPanelColour);
    return b;
}

namespace {

// The file chooser leaves its "Show:" label 55 pixels: "Mostrar:" is cut at
// the window's edge. Its widgets are private, so the choice is found by its
// label in whatever window shows it and moved right just enough.
void widen_show_label(Fl_Widget* widget)
{
    auto* choice = dynamic_cast<Fl_Choice*>(widget);
    // Compares pointers, not text: a choice matches only if its label is the very string
    // show_label holds now.
    if (choice == nullptr || choice->label() == nullptr ||
        choice->label() != Fl_File_Chooser::show_label)
        return;
    // fl_width measures in the current font, so the label's own font is set first.
    fl_font(choice->labelfont(), choice->labelsize());
    const int needed = int(fl_width(choice->label())) + 8;
    const int left = choice->x();  // from the window's edge
    // A 62-pixel label needs 70; at x 55 the shift is 15, and the width must exceed 55 so that
    // over 40 remain. The right edge stays put, and the next pass finds left equal to needed and
    // stops.
    if (left >= needed || choice->w() <= needed - left + 40)
        return;
    const int shift = needed - left;
    choice->resize(choice->x() + shift, choice->y(), choice->w() - shift, choice->h());
    choice->window()->redraw();
}

// Goes depth first; as_group() gives null for a plain widget, which ends the descent.
void visit(Fl_Widget* widget)
{
    widen_show_label(widget);
    if (Fl_Group* group = widget->as_group())
        for (int i = 0; i < group->children(); ++i)
            visit(group->child(i));
}

void fix_chooser_labels(void*)
{
    for (Fl_Window* w = Fl::first_window(); w != nullptr; w = Fl::next_window(w))
        visit(w);
}

}  // namespace

void look_portuguese_dialogs()
{
    // Later calls set the labels again but must not add a second check.
    static bool watching = false;
    if (!watching) {
        watching = true;
        Fl::add_check(fix_chooser_labels);
    }
    // FLTK keeps these pointers without copying, so the strings must outlive the dialogs.
    fl_close = texts::tr(texts::button_close);
    fl_cancel = texts::tr(texts::button_cancel);
    fl_yes = texts::tr(texts::button_yes);
    fl_no = texts::tr(texts::button_no);
    Fl_File_Chooser::add_favorites_label = texts::tr(texts::chooser_add_favorite);
    Fl_File_Chooser::all_files_label = texts::tr(texts::chooser_all_files);
    Fl_File_Chooser::custom_filter_label = texts::tr(texts::chooser_custom_filter);
    Fl_File_Chooser::existing_file_label = texts::tr(texts::chooser_pick_existing);
    Fl_File_Chooser::favorites_label = texts::tr(texts::chooser_favorites);
    Fl_File_Chooser::filename_label = texts::tr(texts::chooser_file_name);
    Fl_File_Chooser::filesystems_label = texts::tr(texts::chooser_file_systems);
    Fl_File_Chooser::hidden_label = texts::tr(texts::chooser_show_hidden);
    Fl_File_Chooser::manage_favorites_label = texts::tr(texts::chooser_manage_favorites);
    Fl_File_Chooser::new_directory_label = texts::tr(texts::chooser_new_folder_name);
    Fl_File_Chooser::new_directory_tooltip = texts::tr(texts::chooser_new_folder_tip);
    Fl_File_Chooser::preview_label = texts::tr(texts::chooser_preview);
    Fl_File_Chooser::save_label = texts::tr(texts::chooser_save);
    Fl_File_Chooser::show_label = texts::tr(texts::chooser_show);
}
