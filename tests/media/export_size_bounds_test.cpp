// The sizes each output takes, told before anything is read, against the
// real encoders: what the bounds let through opens, what they refuse is
// refused with the bound named (WebP's only at its first picture otherwise).
#include "media/export_preset.h"
#include "media/export_size_bounds.h"
#include "media/video_output_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SizeCase {
    const char* name;
    const char* preset;  // "" for the name's own format
    int width, height;
    const char* refusal;  // a part of the message; "" when the size is taken
    bool encoder_opens;   // what the real encoder says when it is opened
};

const SizeCase kCases[] = {
    {"a.mpg", "", 4095, 4095, "", true},
    {"a.mpg", "", 4096, 16, "MPEG-1 (.mpg) aceita no máximo 4095×4095", false},
    {"a.mpg", "", 16, 8192, "4095×4095 pontos; 16×8192 não cabe", false},
    {"a.avi", "", 8191, 16, "", true},
    {"a.avi", "", 8192, 8192, "MPEG-4 (.avi) aceita no máximo 8191×8191", false},
    {"a.ts", "", 12287, 16, "", true},
    {"a.ts", "", 12288, 16, "MPEG-2 não aceita largura nem altura múltipla de 4096", false},
    {"a.ts", "", 16384, 2, "MPEG-2 aceita no máximo 16383×16383", false},
    {"a.mp4", "", 16384, 2, "", true},
    {"a.mp4", "", 16386, 2, "H.264 aceita no máximo 16384×16384", false},
    {"a.mp4", "", 1921, 1080, "H.264 (cores 4:2:0) só aceita largura e altura pares", false},
    {"a.mkv", "", 1920, 1081, "pares; 1920×1081", false},
    {"a.mov", "share", 8191, 8191, "pares", false},
    {"a.mov", "edit", 65536, 2, "", true},
    {"a.mov", "edit", 16383, 16383, "268 milhões de pontos", false},
    {"a.mkv", "master", 3, 3, "", true},
    {"a.png", "png", 65536, 2, "", true},
    {"a.tiff", "tiff", 16384, 16384, "até 16255×16255", false},
    {"a.gif", "gif", 65535, 2, "", true},
    {"a.gif", "gif", 65536, 2, "GIF aceita no máximo 65535×65535", false},
    {"a.webp", "webp", 16383, 2, "", true},
    // Opens, and fails only at the first picture: refused here at once.
    {"a.webp", "webp", 16384, 2, "WebP aceita no máximo 16383×16383", true},
    {"a.jpg", "", 0, 480, "não é uma imagem", false},
};

TEST(ExportSizeBounds, EachFormatTakesItsSizesAndNamesItsBound)
{
    for (const SizeCase& c : kCases) {
        const std::string trace = std::string(c.name) + " " + c.preset + " " +
                                  std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(trace);
        set_video_export_preset(*c.preset != 0 ? export_preset_named(c.preset)
                                               : export_preset_for_name(c.name));
        const std::string refusal = export_size_refusal(c.name, c.width, c.height);
        if (*c.refusal == 0)
            EXPECT_EQ(refusal, "");
        else
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
        if (c.width > 0 && std::string(c.name) != "a.jpg")
            EXPECT_EQ(can_write_video(c.name, c.width, c.height), c.encoder_opens);
    }
    set_video_export_preset(nullptr);
}

}  // namespace
