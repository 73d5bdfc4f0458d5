/*
 * Decides whether a picture size can be exported to a path: an empty string accepts it, anything
 * else is the reason to show. The preset in force, or without one the container found for the
 * path, gives an encoder name, which selects a row of bounds. The size is tested against that row
 * and then against the library's own bound, so the preset must be set before asking.
 */
#include "media/export_size_bounds.h"

#include "media/export_preset.h"
#include "media/ffmpeg_guards.h"
#include "media/video_output_check.h"
#include "texts/media_texts.h"

#include <cstdio>
#include <cstring>

namespace {

struct SizeBound {
    const char* encoder;  // the library's name
    const char* format;   // as the message names it
    int max_width, max_height;
    bool even;            // 4:2:0 without a half line: both sides even
    bool no_4096_multiple;  // a side of 4096, 8192... reads as 0 in the header
};

const SizeBound kBounds[] = {
    {"mpeg1video", "MPEG-1 (.mpg)", 4095, 4095, false, false},
    {"mpeg2video", "MPEG-2", 16383, 16383, false, true},
    {"mpeg4", "MPEG-4 (.avi)", 8191, 8191, false, false},
    {"libx264", "H.264", 16384, 16384, true, false},
    {"libwebp_anim", "WebP", 16383, 16383, false, false},
    {"gif", "GIF", 65535, 65535, false, false},
    // ProRes, FFV1, PNG and TIFF have only the library's bound below.
};

// libjpeg's own bound for a numbered JPEG list.
const SizeBound kJpeg = {"jpeg", "JPEG", 65500, 65500, false, false};

// FFmpeg takes no picture whose (width + 128) x (height + 128) reaches
// INT_MAX / 8 points, whatever the encoder.
bool within_library(int width, int height)
{
    // Widened before multiplying, since the product can pass the int range. The bound is
    // 268435455: 16255 x 16255 gives 16383 squared, 268402689, and fits; 16384 x 16384 is refused
    // here although the H.264 row lets it through.
    return (long long)(width + 128) * (height + 128) < 0x7fffffffLL / 8;
}

std::string size_text(int width, int height)
{
    return texts::format(texts::picture_size, width, height);
}

const char* encoder_of(const char* path)
{
    if (const ExportPreset* preset = video_export_preset())
        return preset->encoder;
    bool deduced;
    const AVOutputFormat* fmt = export_container(path, &deduced);
    if (fmt == nullptr)
        return nullptr;
    // The table is keyed by encoder name, so the container's codec is resolved to the encoder
    // FFmpeg picks by default; null leaves only the library's bound.
    const AVCodec* codec = avcodec_find_encoder(fmt->video_codec);
    return codec != nullptr ? codec->name : nullptr;
}

bool is_jpeg_list(const char* path)
{
    const char* dot = std::strrchr(path, '.');
    return video_export_preset() == nullptr && dot != nullptr &&
           (std::strcmp(dot, ".jpg") == 0 || std::strcmp(dot, ".JPG") == 0);
}

}  // namespace

std::string export_size_refusal(const char* path, int width, int height)
{
    const std::string size = size_text(width, height);
    // Comes first because 0 % 4096 is 0: for MPEG-2 an empty side would otherwise be reported as a
    // multiple of 4096.
    if (width < 1 || height < 1)
        return texts::format(texts::size_no_picture, size);
    const SizeBound* bound = nullptr;
    if (is_jpeg_list(path)) {
        bound = &kJpeg;
    } else if (const char* encoder = encoder_of(path)) {
        // An encoder without a row leaves `bound` null, and the format tests below are skipped.
        for (const SizeBound& b : kBounds)
            if (std::strcmp(b.encoder, encoder) == 0)
                bound = &b;
    }
    const std::string format = bound != nullptr ? bound->format : texts::tr(texts::this_format);
    if (bound != nullptr && (width > bound->max_width || height > bound->max_height))
        return texts::format(texts::size_over_format_bound, format, size_text(bound->max_width, bound->max_height),
                             size);
    if (bound != nullptr && bound->even && (width % 2 != 0 || height % 2 != 0))
        return texts::format(texts::size_not_even, format, size);
    if (bound != nullptr && bound->no_4096_multiple && (width % 4096 == 0 || height % 4096 == 0))
        return texts::format(texts::size_multiple_of_4096, format, size);
    if (!within_library(width, height))
        return texts::format(texts::size_over_library_bound, size);
    return "";
}
