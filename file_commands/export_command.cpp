/*
 * Takes an export from the asked name to the finished file. ask_export_name loops until a name
 * passes its checks or the user cancels; export_animation and export_take then check the picture
 * size, count the pictures for the progress bar and hand a plain function with a data pointer to
 * run_export_with_progress. The preset chosen with the name has to be passed on by the caller,
 * since nothing here keeps it between the two calls. After a failure, export_failure_reason looks
 * at the folder to find a likely cause.
 */
#include "file_commands/export_command.h"

#include "file_commands/animation_files.h"
#include "files/file_errors.h"
#include "files/file_paths.h"
#include "media/export_preset.h"
#include "media/export_size_bounds.h"
#include "media/take_import.h"
#include "media/test_file.h"
#include "texts/export_texts.h"

#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/fl_ask.H>

#include <cerrno>
#include <filesystem>

#include <unistd.h>

namespace {

const char kExportPattern[] = "*.{avi,jpg,mpg,mp4,mov,mkv,gif,webp}";

}  // namespace

std::string export_chooser_filters()
{
    std::string filters = texts::format(texts::export_filter_by_name, kExportPattern);
    size_t count = 0;
    const ExportPreset* presets = export_presets(count);
    for (size_t i = 0; i < count; ++i) {
        // The chooser reads a filter's pattern between its parentheses.
        std::string title;
        for (const char* c = presets[i].title; *c != 0; ++c)
            if (*c != '(' && *c != ')')
                title += *c;
        // A tab parts one filter from the next. A title "Web (small)" with the extension ".mp4"
        // becomes "Web small (*.mp4)".
        filters += "\t" + title + " (*" + presets[i].extension + ")";
    }
    return filters;
}

const ExportPreset* export_preset_of_filter(int filter)
{
    size_t count = 0;
    const ExportPreset* presets = export_presets(count);
    // Filter 0 goes by the name, so filter 1 is presets[0]. With 4 presets, filter 4 gives
    // presets[3], and 5 gives null as 0 does.
    return filter >= 1 && size_t(filter) <= count ? &presets[filter - 1] : nullptr;
}

namespace {

// The name and the filter the user chose (0: by the name's ending).
bool choose_export_name(const std::string& start, std::string& chosen, int& filter)
{
    static const std::string filters = export_chooser_filters();
    Fl_File_Chooser chooser(start.c_str(), filters.c_str(), Fl_File_Chooser::CREATE,
                            texts::tr(texts::export_chooser_title));
    // When the chooser comes back after a refusal, it keeps the filter picked before.
    chooser.filter_value(filter);
    chooser.value(start.c_str());
    chooser.show();
    while (chooser.shown())
        Fl::wait();
    filter = chooser.filter_value();
    if (chooser.value() == nullptr || chooser.count() == 0)
        return false;
    // Assigned only once the chooser is done with `start`, so both may be the same string, as in
    // some calls below.
    chosen = chooser.value();
    return true;
}

}  // namespace

bool ask_export_name(const std::string& start, std::string& name, const ExportPreset** preset)
{
    int filter = 0;
    if (!choose_export_name(start, name, filter))
        return false;
    // A refusal asks again and restarts the loop, because the new name and filter have to pass the
    // checks from the first one.
    for (;;) {
        const ExportPreset* chosen = export_preset_of_filter(filter);
        std::string ext = file_extension(name);
        // A preset chosen in the filter gives a name without an ending its own.
        if (chosen != nullptr && ext.empty()) {
            name += chosen->extension;
            ext = chosen->extension;
        }
        if (ext.empty()) {
            fl_alert("%s", texts::tr(texts::export_name_without_extension));
            if (!choose_export_name(name, name, filter))
                return false;
            continue;
        }
        if (chosen != nullptr && !export_preset_fits(*chosen, name)) {
            fl_alert("%s", texts::format(texts::export_preset_other_extension, chosen->title,
                                         chosen->extension, path_file_name(name))
                               .c_str());
            if (!choose_export_name(name, name, filter))
                return false;
            continue;
        }
        // Needed only without a preset; a chosen one has had the ending checked just above.
        if (chosen == nullptr && !is_export_extension(ext)) {
            fl_alert("%s\n%s", texts::tr(texts::invalid_file_format),
                     texts::tr(texts::export_formats_to_use));
            if (!choose_export_name(name, name, filter))
                return false;
            continue;
        }
        if (test_file(name.c_str(), "r")) {
            const int answer = fl_choice("%s", texts::tr(texts::button_cancel), texts::tr(texts::button_yes),
                                         texts::tr(texts::button_no),
                                         texts::tr(texts::export_overwrite_question));
            // Esc or the first button gives 0; Yes gives 1 and falls through to the end; No gives
            // 2 and asks again from `start`.
            if (answer == 0)
                return false;
            if (answer == 2) {
                if (!choose_export_name(start, name, filter))
                    return false;
                continue;
            }
        }
        if (preset != nullptr)
            *preset = chosen;
        return true;
    }
}

namespace {

bool is_jpeg_list_name(const std::string& name)
{
    const std::string ext = file_extension(name);
    return ext == ".jpg" || ext == ".JPG";
}

// Holds only pointers: what they point to outlives the worker, which is joined before
// export_animation returns.
struct AnimationExport {
    ImgList* list;
    const std::string* name;
};

bool write_animation(void* data)
{
    const AnimationExport* e = static_cast<const AnimationExport*>(data);
    return write_animation_file(e->list, *e->name);
}

struct TakeExport {
    const std::string* dir;
    const TakeList* take;
    const std::string* name;
};

bool write_take(void* data)
{
    const TakeExport* e = static_cast<const TakeExport*>(data);
    return write_take_file(*e->dir, *e->take, *e->name);
}

// Whether the format takes the size, said before anything is read.
bool size_fits(const std::string& name, int width, int height)
{
    const std::string refusal = export_size_refusal(name.c_str(), width, height);
    if (refusal.empty())
        return true;
    fl_alert("%s", texts::format(texts::export_size_refused, path_file_name(name), refusal).c_str());
    return false;
}

}  // namespace

ExportResult export_animation(Fl_Window* window, ImgList* list, const std::string& name,
                              const ExportPreset* chosen)
{
    // Made before the size check and kept until the function returns, so it is in place for as
    // long as the worker writes.
    ExportPresetForName preset(name, chosen);
    if (!size_fits(name, list->width, list->height))
        return kExportRefused;
    // A JPEG list has a file a capture; the others a picture a real frame.
    const long pictures = is_jpeg_list_name(name) ? imglist_getTotalFrames(list)
                                                  : imglist_getTotalRealFrames(list);
    AnimationExport e{list, &name};
    return run_export_with_progress(window, pictures, write_animation, &e);
}

ExportResult export_take(Fl_Window* window, const std::string& dir, const TakeList& take,
                         const std::string& name, const ExportPreset* chosen)
{
    ExportPresetForName preset(name, chosen);
    int width = 0, height = 0;
    // A take whose size cannot be read skips the check and goes on to the writer.
    if (take_picture_size(dir, take, width, height) && !size_fits(name, width, height))
        return kExportRefused;
    long pictures = 0;
    // Three captures lasting 2, 2 and 5 frames count as 3 pictures in a JPEG list and 9 in the
    // other formats.
    for (const TakeShot& shot : take.shots)
        pictures += is_jpeg_list_name(name) ? 1 : shot.duration;
    // The thread reads its own copy: the station may go on capturing.
    const TakeList copy = take;
    TakeExport e{&dir, &copy, &name};
    return run_export_with_progress(window, pictures, write_take, &e);
}

std::string export_failure_reason(const std::string& name)
{
    // The checks go from the folder to the file to the free space, and the first to fail gives the
    // reason. Each errno is read straight after the access call that failed.
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::path(name).parent_path();
    // A bare name has no parent path, and access fails on an empty one.
    if (dir.empty())
        dir = ".";
    if (access(dir.c_str(), W_OK) != 0)
        return file_error_text(errno) + " (" + dir.string() + ")";
    if (access(name.c_str(), F_OK) == 0 && access(name.c_str(), W_OK) != 0)
        return file_error_text(errno);
    const std::filesystem::space_info space = std::filesystem::space(dir, ec);
    // Less than 1 MiB counts as full; when the space cannot be read, the general text is given.
    if (!ec && space.available < 1024 * 1024)
        return file_error_text(ENOSPC);
    return texts::tr(texts::export_writer_failed);
}

void show_wait_cursor(Fl_Window* window)
{
    window->cursor(FL_CURSOR_WAIT, FL_BLACK, FL_WHITE);
    // One round of events lets the cursor appear before long work that handles none.
    Fl::check();
}

void show_default_cursor(Fl_Window* window)
{
    window->cursor(FL_CURSOR_DEFAULT, FL_BLACK, FL_WHITE);
    Fl::check();
}
