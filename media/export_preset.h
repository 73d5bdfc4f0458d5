// Export presets: a container, an encoder and its settings, named for what
// the file is for. Without one the export writes what the file name's
// extension asks for, with the fixed settings it always had.
#ifndef ZIVO_MEDIA_EXPORT_PRESET_H
#define ZIVO_MEDIA_EXPORT_PRESET_H

#include <string>

struct ExportPreset {
    const char* name;       // as zivo-convert --preset takes it
    const char* title;      // what a person reads, in their language
    const char* extension;  // of the names it writes, lower case
    const char* muxer;      // the library's container
    const char* encoder;    // the library's encoder
    int pixel_format;       // an AVPixelFormat
    const char* codec_options;  // key=value:key=value for the encoder
    const char* muxer_options;  // the same for the container
    bool sequence;          // numbered pictures NAME_00001.ext, one per real frame
};

// The preset of that name, or null.
const ExportPreset* export_preset_named(const std::string& name);
// The preset a file name alone asks for, its ending no container takes
// otherwise (.gif, .webp), or null.
const ExportPreset* export_preset_for_name(const std::string& path);
// "share, edit, master, png, tiff, gif, webp".
std::string export_preset_names();
// Whether `path` ends in the preset's extension (in any case).
bool export_preset_fits(const ExportPreset& preset, const std::string& path);

// The preset the next exports use (null: by the name's extension). One
// export at a time, as the rate.
void set_video_export_preset(const ExportPreset* preset);
const ExportPreset* video_export_preset();

// Every preset, in the order the export dialogs list them.
const ExportPreset* export_presets(size_t& count);

// For one export: `chosen`, else the preset its file name asks for unless
// one is set already; the one before it again afterwards.
class ExportPresetForName {
public:
    explicit ExportPresetForName(const std::string& path, const ExportPreset* chosen = nullptr)
        : before_(video_export_preset())
    {
        if (chosen != nullptr)
            set_video_export_preset(chosen);
        else if (before_ == nullptr)
            set_video_export_preset(export_preset_for_name(path));
    }
    ~ExportPresetForName() { set_video_export_preset(before_); }
    ExportPresetForName(const ExportPresetForName&) = delete;
    ExportPresetForName& operator=(const ExportPresetForName&) = delete;

private:
    const ExportPreset* before_;
};

// The name the library writes a sequence's pictures by: "NAME_%05d.ext"
// for "NAME.ext", a '%' of the name doubled.
std::string export_sequence_pattern(const std::string& path);

#endif
