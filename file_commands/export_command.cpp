#include "file_commands/export_command.h"

#include "file_commands/animation_files.h"
#include "media/export_preset.h"
#include "media/test_file.h"

#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/fl_ask.H>

namespace {

const char kExportTitle[] = "Exportar animação ...";
const char kExportPattern[] = "*.{avi,jpg,mpg,mp4,mov,mkv,gif,webp}";

// The chooser returns its own buffer, overwritten by the next call: copy it.
bool choose_export_name(const std::string& start, std::string& chosen)
{
    const char* r = fl_file_chooser(kExportTitle, kExportPattern, start.c_str(), 0);
    if (r == nullptr)
        return false;
    chosen = r;
    return true;
}

}  // namespace

bool ask_export_name(const std::string& start, std::string& name)
{
    if (!choose_export_name(start, name))
        return false;
    for (;;) {
        const std::string ext = file_extension(name);
        if (ext.empty()) {
            fl_alert("Informe a extensão (formato) do arquivo.");
            if (!choose_export_name(name, name))
                return false;
            continue;
        }
        if (!is_export_extension(ext)) {
            fl_alert("Formato de arquivo inválido\n"
                     "Use .avi, .mpg, .mp4, .mov ou .mkv,\n"
                     ".gif ou .webp (um laço para a web),\n"
                     "ou .jpg (uma imagem JPEG por captura).");
            if (!choose_export_name(name, name))
                return false;
            continue;
        }
        if (test_file(name.c_str(), "r")) {
            const int answer = fl_choice("Arquivo já existente.\nDeseja sobrescreve-lo?",
                                         "Cancelar", "Sim", "Não");
            if (answer == 0)
                return false;
            if (answer == 2) {
                if (!choose_export_name(start, name))
                    return false;
                continue;
            }
        }
        return true;
    }
}

bool export_animation(Fl_Window* window, ImgList* list, const std::string& name)
{
    show_wait_cursor(window);
    ExportPresetForName preset(name);
    const bool written = write_animation_file(list, name);
    show_default_cursor(window);
    return written;
}

bool export_take(Fl_Window* window, const std::string& dir, const TakeList& take,
                 const std::string& name)
{
    show_wait_cursor(window);
    ExportPresetForName preset(name);
    const bool written = write_take_file(dir, take, name);
    show_default_cursor(window);
    return written;
}

void show_wait_cursor(Fl_Window* window)
{
    window->cursor(FL_CURSOR_WAIT, FL_BLACK, FL_WHITE);
    Fl::check();
}

void show_default_cursor(Fl_Window* window)
{
    window->cursor(FL_CURSOR_DEFAULT, FL_BLACK, FL_WHITE);
    Fl::check();
}
