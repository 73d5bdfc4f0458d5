// The window's load, import and export commands. Names are kept in
// std::string: a path of any length works.
#include "player/zivo_player_ui.h"

#include "file_commands/animation_files.h"
#include "file_commands/export_command.h"
#include "media/export_preset.h"
#include "frames/picture_fit.h"
#include "media/film_sound.h"
#include "media/video_encoder.h"
#include "texts/player_texts.h"

#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/filename.H>
#include <FL/fl_ask.H>

#include <cstdio>
#include <string>

namespace {

// The animation files, and a take's take.txt.
const char kLoadPattern[] =
    "{*.avi,*.mpg,*.mp4,*.mov,*.m4v,*.mkv,*.webm,*.ts,*.mts,*.m2ts,*.ogv,*.3gp,*.flv,*.wmv,"
    "*.mxf,*.dv,*.vob,*.mpeg,*.ras,*.jpg,take.txt}";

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
    ::show_wait_cursor(win_principal);
}

void ZivoPlayerUI::show_default_cursor()
{
    ::show_default_cursor(win_principal);
}

void ZivoPlayerUI::use_default_size()
{
    imglist_clear(imgv->anim_list);
    imgv->resize_animation(anim_width, anim_height);
    imgv->frame_rate = kTakeDefaultRate;
    sound_play_.set("", 0);  // what is loaded next has no sound of its own
    take_has_sound_ = false;
}

void ZivoPlayerUI::load_take(const std::string& dir, const char* name)
{
    show_wait_cursor();
    imglist_clear(imgv->anim_list);
    TakeList take;
    int width = anim_width;
    int height = anim_height;
    std::string why;
    const bool opened = open_take(dir, take, width, height, why);
    take_dir_ = opened ? dir : std::string();
    take_ = take;
    imgv->sound = &sound_play_;
    const std::string sound = opened ? take_sound_file(dir, take) : std::string();
    sound_play_.set(sound, take.sound.start);
    take_has_sound_ = !sound.empty();
    if (size_given || !opened) {
        width = anim_width;
        height = anim_height;
    } else {
        // A stills camera's 6000x4000 pictures would take 72 MB each.
        const PictureSize fit = fit_within(width, height, kAnimationMaxWidth, kAnimationMaxHeight);
        width = fit.width;
        height = fit.height;
    }
    imgv->resize_animation(width, height);
    // The take plays and is exported at the rate it was shot at.
    imgv->frame_rate = opened ? take.rate : kTakeDefaultRate;
    ImgList* list = imgv->anim_list;
    TakeImport got;
    if (opened)
        got = import_take(list, dir, take);
    sl_play->range(1.0, imglist_getTotalFrames(list));
    if (name != nullptr)
        edt_file_name->value(name);
    show_default_cursor();

    if (!opened)
        fl_alert("%s", texts::format(texts::take_not_opened, why, dir).c_str());
    else if (got.full)
        fl_alert("%s", texts::format(texts::take_loaded_in_part, got.captures).c_str());
    else if (take.skipped > 0 || got.black > 0)
        fl_alert("%s", texts::format(texts::take_loaded_with_gaps, take.skipped, got.black).c_str());
}

void ZivoPlayerUI::load_file(char* name_arg)
{
    if (name_arg == nullptr)
        return;
    // Own copy: the caller's buffer may belong to a chooser or to the field,
    // and events run while the wait cursor shows.
    std::string name = name_arg;
    std::string take_dir;
    if (!name.empty() && names_take(name, take_dir)) {
        load_take(take_dir, name.c_str());
        return;
    }

    show_wait_cursor();
    use_default_size();
    take_dir_.clear();
    ImgList* list = imgv->anim_list;
    if (!name.empty()) {
        // A video keeps its own rate: its captures last its own frames.
        imgv->frame_rate = animation_file_rate(name);
        read_animation_file(list, name, load_mode);
        imglist_rew(list);
        sl_play->range(1.0, imglist_getTotalFrames(list));
        print_capture_totals(list);
    }
    edt_file_name->value(name.c_str());
    show_default_cursor();
}

void ZivoPlayerUI::cb_btn_load_i(Fl_Button*, void*)
{
    const char* r = fl_file_chooser(texts::tr(texts::load_chooser_title), kLoadPattern, "", 0);
    load_file(const_cast<char*>(r));
}

void ZivoPlayerUI::cb_edt_file_name_i(Fl_Input*, void*)
{
    std::string text = edt_file_name->value();
    if (!file_exists(text.c_str())) {
        fl_alert("%s", texts::tr(texts::file_not_found));
        return;
    }
    std::string take_dir;
    if (fl_filename_isdir(text.c_str()) && !names_take(text, take_dir)) {
        const char* r = fl_file_chooser(texts::tr(texts::load_chooser_title), "*.{avi,mpg,ras,jpg,jpeg}", text.c_str(), 0);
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
    const char* r = fl_dir_chooser(texts::tr(texts::import_chooser_title), "", 0);
    if (r == nullptr)
        return;
    const std::string dir = r;
    if (take_list_exists(dir)) {
        load_take(dir, nullptr);
        return;
    }

    show_wait_cursor();
    use_default_size();
    take_dir_.clear();
    ImgList* list = imgv->anim_list;
    import_jpeg_directory(list, dir, load_mode);
    const int total = imglist_getTotalRealFrames(list);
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
    const ExportPreset* preset = nullptr;
    if (ask_export_name(edt_file_name->value(), name, &preset)) {
        ExportPresetForName chosen(name, preset);
        export_file(&name[0]);
    }
}

void ZivoPlayerUI::export_file(char* name_arg)
{
    if (name_arg == nullptr || name_arg[0] == '\0')
        return;
    std::string name = name_arg;
    ImgList* list = imgv->anim_list;

    // The animation's rate (the one it plays at) is the file's.
    set_video_export_rate(imgv->frame_rate);
    // A take is written from its files at the camera's size (the animation
    // in memory is kept within 1920x1080), unless --size chose a size.
    ExportResult result;
    if (!take_dir_.empty() && !size_given) {
        result = export_take(win_principal, take_dir_, take_, name);
    } else {
        // A take at another size keeps its sound all the same.
        if (!take_dir_.empty())
            set_video_export_sound(take_sound_file(take_dir_, take_), take_.sound.start);
        result = export_animation(win_principal, list, name);
        set_video_export_sound("", 0);
    }
    if (result == kExportCancelled)
        fl_message("%s", texts::tr(texts::export_cancelled));
    else if (result == kExportFailed)
        fl_alert("%s", texts::format(texts::export_failed, name, export_failure_reason(name)).c_str());
}
