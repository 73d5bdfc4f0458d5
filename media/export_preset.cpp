#include "media/export_preset.h"

#include "media/ffmpeg_guards.h"
#include "texts/media_texts.h"

#include <cctype>

namespace {

const size_t kPresetCount = 7;

// Made on first use, after the program has chosen the reader's language
// for the titles.
const ExportPreset* table()
{
    static const ExportPreset presets[] = {
        // Plays while it loads (the index first), in every browser and phone.
        {"share", texts::tr(texts::preset_share), ".mp4", "mp4", "libx264", AV_PIX_FMT_YUV420P,
         "crf=18:preset=medium:profile=high", "movflags=+faststart", false},
        // What editors take in: every picture whole, 10 bits.
        {"edit", texts::tr(texts::preset_edit), ".mov", "mov", "prores_ks", AV_PIX_FMT_YUV422P10LE,
         "profile=3", "", false},
        // The pictures exactly, in RGB.
        {"master", texts::tr(texts::preset_master), ".mkv", "matroska", "ffv1", AV_PIX_FMT_BGR0,
         "level=3:g=1", "", false},
        {"png", texts::tr(texts::preset_png), ".png", "image2", "png", AV_PIX_FMT_RGB24, "", "", true},
        {"tiff", texts::tr(texts::preset_tiff), ".tiff", "image2", "tiff", AV_PIX_FMT_RGB24, "", "", true},
        // Loops for the web: 256 colours a picture (each its own palette), and
        // WebP with full colour and a twentieth of the size.
        {"gif", texts::tr(texts::preset_gif), ".gif", "gif", "gif", AV_PIX_FMT_PAL8, "", "loop=0", false},
        {"webp", texts::tr(texts::preset_webp), ".webp", "webp", "libwebp_anim", AV_PIX_FMT_YUV420P,
         "quality=90", "loop=0", false},
    };
    static_assert(sizeof presets / sizeof presets[0] == kPresetCount, "every preset counted");
    return presets;
}

const ExportPreset* current = nullptr;

std::string lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

const ExportPreset* export_presets(size_t& count)
{
    count = kPresetCount;
    return table();
}

const ExportPreset* export_preset_for_name(const std::string& path)
{
    for (const char* name : {"gif", "webp"})
        if (export_preset_fits(*export_preset_named(name), path))
            return export_preset_named(name);
    return nullptr;
}

const ExportPreset* export_preset_named(const std::string& name)
{
    const ExportPreset* presets = table();
    for (size_t i = 0; i < kPresetCount; ++i)
        if (name == presets[i].name)
            return &presets[i];
    return nullptr;
}

std::string export_preset_names()
{
    std::string names;
    const ExportPreset* presets = table();
    for (size_t i = 0; i < kPresetCount; ++i)
        names += (names.empty() ? "" : ", ") + std::string(presets[i].name);
    return names;
}

bool export_preset_fits(const ExportPreset& preset, const std::string& path)
{
    const std::string ext = preset.extension;
    return path.size() > ext.size() && lower(path.substr(path.size() - ext.size())) == ext &&
           path[path.size() - ext.size() - 1] != '/';
}

void set_video_export_preset(const ExportPreset* preset)
{
    current = preset;
}

const ExportPreset* video_export_preset()
{
    return current;
}

std::string export_sequence_pattern(const std::string& path)
{
    const std::string::size_type dot = path.rfind('.');
    const std::string base = path.substr(0, dot), ext = dot == std::string::npos ? "" : path.substr(dot);
    std::string pattern;
    for (char c : base) {
        pattern += c;
        if (c == '%')
            pattern += '%';
    }
    return pattern + "_%05d" + ext;
}
