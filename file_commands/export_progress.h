// An export run off the window's thread while a small dialog shows how far
// it is ("Exportando… N de M quadros") with Cancelar (Esc does the same).
// The dialog is modal: the window goes on drawing (its idle work runs) but
// takes no keys or clicks, so nothing the export reads is edited meanwhile.
#ifndef ZIVO_FILE_COMMANDS_EXPORT_PROGRESS_H
#define ZIVO_FILE_COMMANDS_EXPORT_PROGRESS_H

#include <FL/Fl_Window.H>

#include <string>

// Refused: the size does not fit the format; said in the window already.
enum ExportResult { kExportWritten = 0, kExportFailed, kExportCancelled, kExportRefused };

// Work that writes the export, on a thread of its own: it must not touch
// the window. True when the file was written.
using ExportWork = bool (*)(void* data);

// Runs `work`, showing progress over `pictures` pictures written (the
// writers' count), and waits for it with the window's events going on.
// A cancelled export leaves nothing of its own (the writers see to that).
ExportResult run_export_with_progress(Fl_Window* window, long pictures, ExportWork work,
                                      void* data);

// "Exportando… 12 de 300 quadros".
std::string export_progress_text(long done, long total);

#endif
