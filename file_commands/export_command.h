// The export command's dialogs and its writing, shared by the programs with
// a window: the name is asked for in the file chooser, refused without an
// extension or with one the writers do not take, and an existing file is
// written over only when the user says so.
#ifndef ZIVO_FILE_COMMANDS_EXPORT_COMMAND_H
#define ZIVO_FILE_COMMANDS_EXPORT_COMMAND_H

#include "file_commands/export_progress.h"
#include "frames/imglist.h"
#include "take/take_list.h"

#include <FL/Fl_Window.H>

#include <string>

struct ExportPreset;

// The chooser's filters: every format by the name's ending first, then each
// preset by its Portuguese name; and the preset of a filter (null for the
// first).
std::string export_chooser_filters();
const ExportPreset* export_preset_of_filter(int filter);

// Asks for the export name. `start` is the chooser's start name, the first
// time and again after the user declines to write over a file. A preset
// chosen in the chooser's filter is given in `preset` (null: by the name's
// ending) and gives a name without an ending its own. False when the user
// cancels.
bool ask_export_name(const std::string& start, std::string& name,
                     const ExportPreset** preset = nullptr);

// Writes the animation to `name` by its extension (or with `preset`) off
// the window's thread, showing progress with Cancelar. The animation must
// stay as it is until this returns (the dialog is modal).
ExportResult export_animation(Fl_Window* window, ImgList* list, const std::string& name,
                              const ExportPreset* preset = nullptr);

// Writes the take in folder `dir` from its files at their own size, the
// same way (from a copy of `take`).
ExportResult export_take(Fl_Window* window, const std::string& dir, const TakeList& take,
                         const std::string& name, const ExportPreset* preset = nullptr);

// Why a written export failed, as far as the folder tells (the writers say
// no more than that they could not write), in Portuguese.
std::string export_failure_reason(const std::string& name);

// The wait cursor on the window, shown at once; and the default one again.
void show_wait_cursor(Fl_Window* window);
void show_default_cursor(Fl_Window* window);

#endif
