// The window's load, import and export commands. Names are kept in
// std::string: a path of any length works.
#include "player/zivo_player_ui.h"

#include "media/jpeg_file.h"
#include "media/video_encoder.h"

#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/filename.H>
#include <FL/fl_ask.H>

#include <cstdio>
#include <initializer_list>
#include <string>

namespace {

const char kLoadTitle[] = "Carregar arquivo...";
const char kExportTitle[] = "Exportar animação ...";
const char kExportPattern[] = "*.{avi,jpg,mpg}";

// Text from the last "." to the end, or "" when there is no ".".
std::string extension_of(const std::string& name)
{
    const std::string::size_type dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool is_one_of(const std::string& ext, std::initializer_list<const char*> list)
{
    for (const char* e : list)
        if (ext == e)
            return true;
    return false;
}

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

int file_exists(const char* name)
{
    if (name == nullptr)
        return 0;
    std::FILE* f = std::fopen(name, "r");
    if (f == nullptr)
        return 0;
    std::fclose(f);
    return 1;
}

void ZivoPlayerUI::show_wait_cursor()
{
    win_principal->cursor(FL_CURSOR_WAIT, FL_BLACK, FL_WHITE);
    Fl::check();
}

void ZivoPlayerUI::show_default_cursor()
{
    win_principal->cursor(FL_CURSOR_DEFAULT, FL_BLACK, FL_WHITE);
    Fl::check();
}

void ZivoPlayerUI::load_file(char* name_arg)
{
    if (name_arg == nullptr)
        return;
    // Own copy: the caller's buffer may belong to a chooser or to the field,
    // and events run while the wait cursor shows.
    std::string name = name_arg;
    ImgList* list = imgv->anim_list;

    show_wait_cursor();
    imglist_clear(list);
    if (!name.empty()) {
        const std::string ext = extension_of(name);
        if (is_one_of(ext, {".avi", ".AVI"})) {
            std::printf("Loading AVI...");
            std::fflush(stdout);
            VideoEncoder().avi_read(list, name.c_str(), load_mode);
            std::printf("  OK.\n");
        } else if (is_one_of(ext, {".ras", ".RAS", ".jpg", ".JPG"})) {
            std::printf("Loading image...");
            std::fflush(stdout);
            insert_frame_from_imagefile(list, &name[0]);
            std::printf("  OK.\n");
        } else if (is_one_of(ext, {".mpg", ".MPG", ".mp4"})) {
            std::printf("Loading MPG...");
            std::fflush(stdout);
            VideoEncoder().mpg_read(list, name.c_str());
            std::printf("  OK.\n");
        } else {
            std::printf("Formato de arquivo inválido\n\n");
        }
        imglist_rew(list);
        const int n = imglist_getTotalFrames(list);
        sl_play->range(1.0, n);
        std::printf("Total Captures = %d\tTotal Frames = %d\n", n,
                    imglist_getTotalRealFrames(list));
        std::fflush(stdout);
    }
    edt_file_name->value(name.c_str());
    show_default_cursor();
}

void ZivoPlayerUI::cb_btn_load_i(Fl_Button*, void*)
{
    const char* r = fl_file_chooser(kLoadTitle, "*.{avi,mpg,ras,jpg}", "", 0);
    load_file(const_cast<char*>(r));
}

void ZivoPlayerUI::cb_edt_file_name_i(Fl_Input*, void*)
{
    std::string text = edt_file_name->value();
    if (!file_exists(text.c_str())) {
        fl_alert("Arquivo não encontrado. Tente outro.");
        return;
    }
    if (fl_filename_isdir(text.c_str())) {
        const char* r = fl_file_chooser(kLoadTitle, "*.{avi,mpg,ras,jpg,jpeg}", text.c_str(), 0);
        if (r == nullptr) {
            load_file(nullptr);
            return;
        }
        text = r;
    }
    load_file(&text[0]);
}

void ZivoPlayerUI::cb_btn_import_i(Fl_Button*, void*)
{
    const char* r = fl_dir_chooser("Importar imagens JPG de ...", "", 0);
    if (r == nullptr)
        return;
    const std::string dir = r;
    ImgList* list = imgv->anim_list;

    show_wait_cursor();
    imglist_clear(list);
    std::printf("Importing JPG files...\n");
    std::fflush(stdout);
    VideoEncoder().jpg_read(list, dir.c_str(), load_mode);
    const int total = imglist_getTotalRealFrames(list);
    std::printf("Total = %d\n", total);
    std::printf("  OK.\n");
    std::fflush(stdout);
    imglist_rew(list);
    sl_play->range(1.0, total);
    show_default_cursor();
}

void ZivoPlayerUI::cb_btn_export_i(Fl_Button*, void*)
{
    cb_export();
}

void ZivoPlayerUI::cb_export()
{
    std::string name;
    if (!choose_export_name(edt_file_name->value(), name))
        return;
    for (;;) {
        const std::string ext = extension_of(name);
        if (ext.empty()) {
            fl_alert("Informe a extensão (formato) do arquivo.");
            if (!choose_export_name(name, name))
                return;
            continue;
        }
        if (!is_one_of(ext, {".avi", ".AVI", ".jpg", ".JPG", ".mpg", ".MPG"})) {
            fl_alert("Formato de arquivo inválido\n");
            if (!choose_export_name(name, name))
                return;
            continue;
        }
        if (file_exists(name.c_str())) {
            const int answer = fl_choice("Arquivo já existente.\nDeseja sobrescreve-lo?",
                                         "Cancelar", "Sim", "Não");
            if (answer == 0)
                return;
            if (answer == 2) {
                if (!choose_export_name(edt_file_name->value(), name))
                    return;
                continue;
            }
        }
        break;
    }
    export_file(&name[0]);
}

void ZivoPlayerUI::export_file(char* name_arg)
{
    if (name_arg == nullptr || name_arg[0] == '\0')
        return;
    std::string name = name_arg;
    ImgList* list = imgv->anim_list;

    show_wait_cursor();
    const std::string::size_type dot = name.rfind('.');
    const std::string base = name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    if (is_one_of(ext, {".jpg", ".JPG"}))
        VideoEncoder().jpg_write(list, base.c_str(), 75);
    else if (is_one_of(ext, {".avi", ".AVI"}))
        VideoEncoder().avi_write(&name[0], list, 0, 10000, 10000, false, false, 0, 0);
    else
        VideoEncoder().mpg_write(list, name.c_str(), 0, 0);
    show_default_cursor();
}
