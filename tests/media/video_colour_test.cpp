// Colour through video files: what we write, read back by a decoder that
// honours the file's tags (the command-line tool's), is the colour we
// wrote, and the files say which matrix and range they hold; what we read
// is converted with the file's own matrix and range.
#include "media/export_preset.h"
#include "tests/media/video_test_support.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>

using namespace videotest;

namespace {

using Rgb = std::array<int, 3>;

// Primaries, a green that shows the matrix clearly, skin and grey.
const Rgb kColours[] = {{32, 191, 62}, {220, 30, 40}, {40, 60, 210},
                        {224, 172, 105}, {128, 128, 128}, {250, 230, 20}};
// Must equal the number of entries in kColours: stripes() indexes the table with x * kStripes / w,
// which for x below w runs from 0 to kStripes - 1.
constexpr int kStripes = 6;

// Builds a list of one capture, two real frames long, whose picture is six upright stripes of flat
// colour. Integer division picks the stripe: at a width of 720, x = 119 gives 714 / 720 = 0 and x
// = 120 gives 1.
List stripes(int w, int h)
{
    List list(imglist_alloc(w, h));
    auto* frame = new zivo::Frame(w, h);
    unsigned char* p = frame->GetData();
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int c = 0; c < 3; c++)
                p[3 * (size_t(y) * w + x) + c] = (unsigned char)kColours[x * kStripes / w][c];
    imglist_insert(list.get(), imgnode_alloc(frame, 3, 2));
    return list;
}

// Gives an empty string when the file cannot be opened, so callers have to check the size before
// they index into the result.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The first picture as RGB, decoded by the command-line tool with the
// conversion the file's tags ask for.
std::string peer_decode(const std::string& path, TempDir& dir)
{
    const std::string raw = dir.file("decoded.rgb");
    // The output is bare RGB with no header, so a good decode is exactly width * height * 3 bytes.
    // A failed run gives an empty string, which the size checks in the tests turn into a failure.
    if (run("ffmpeg -v error -y -i '" + path + "' -frames:v 1 -vf scale=flags=accurate_rnd+full_chroma_int" +
            " -f rawvideo -pix_fmt rgb24 '" + raw + "'") != 0)
        return "";
    return slurp(raw);
}

// Returns the values alone, joined by commas on one line, such as "tv,bt709". If the tool cannot
// be started the result is empty and matches no expected value.
std::string probe(const std::string& path, const std::string& entries)
{
    std::string command = "ffprobe -v error -select_streams v:0 -show_entries stream=" + entries +
                          " -of csv=p=0 '" + path + "'";
    std::FILE* p = popen(command.c_str(), "r");
    std::string out;
    char buf[256];
    while (p != nullptr && std::fgets(buf, sizeof buf, p) != nullptr)
        out += buf;
    if (p != nullptr)
        pclose(p);
    // The tool ends its line with a newline, which would spoil the exact comparison with the
    // expected text.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// Rows are packed with no padding, and x and y are not checked, so the caller must know that the
// buffer holds the whole picture. The size_t cast comes before the multiplication so that the
// offset is not computed in int.
Rgb pixel(const unsigned char* rgb, int w, int x, int y)
{
    const unsigned char* p = rgb + 3 * (size_t(y) * w + x);
    return {p[0], p[1], p[2]};
}

// Compares channel by channel, and a difference equal to levels still passes: with 3, a red of 35
// matches 32 but 36 does not. With 0 the colours must be identical.
bool near(const Rgb& a, const Rgb& b, int levels)
{
    for (int c = 0; c < 3; c++)
        if (std::abs(a[c] - b[c]) > levels)
            return false;
    return true;
}

std::string text(const Rgb& c)
{
    return "(" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + ")";
}

TEST(VideoColour, ExportsAreTaggedAndDecodeToTheColoursWritten)
{
    if (!have_ffmpeg())
        GTEST_SKIP() << "no ffmpeg command-line tool";
    // The expected matrix follows the picture size: the 480-line size takes the older matrix, the
    // three larger ones BT.709.
    const struct {
        int w, h;
        const char* matrix;
    } sizes[] = {{720, 480, "smpte170m"}, {1280, 720, "bt709"}, {1920, 1080, "bt709"},
                   {3840, 2160, "bt709"}};
    for (const auto& size : sizes)
        for (const char* ext : {".mp4", ".mov", ".mkv"}) {
            SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + ext);
            TempDir dir;
            const std::string path = dir.file(std::string("film") + ext);
            List list = stripes(size.w, size.h);
            // With 0 for both sizes the file keeps the size of the list, which the byte count
            // below relies on.
            ASSERT_TRUE(VideoEncoder().mpg_write(list.get(), path.c_str(), 0, 0));
            EXPECT_EQ(probe(path, "color_range,color_space"), "tv," + std::string(size.matrix));
            const std::string rgb = peer_decode(path, dir);
            // Has to stop the test here, because pixel() would read past the end of a short or
            // empty decode.
            ASSERT_EQ(rgb.size(), size_t(size.w) * size.h * 3);
            for (int s = 0; s < kStripes; s++) {
                // Samples the middle of each stripe, away from the edges where subsampled chroma
                // mixes neighbours. At a width of 720 the first stripe is read at 1 * 720 / 12 =
                // 60 and the last at 11 * 720 / 12 = 660.
                const Rgb got = pixel(reinterpret_cast<const unsigned char*>(rgb.data()), size.w,
                                      (2 * s + 1) * size.w / (2 * kStripes), size.h / 2);
                EXPECT_TRUE(near(got, kColours[s], 3))
                    << "stripe " << s << ": " << text(got) << " for " << text(kColours[s]);
            }
        }
}

// Every preset keeps the colours: the YUV ones in the matrix their size
// calls for, said in the file; the RGB ones exactly.
TEST(VideoColour, PresetsKeepTheColours)
{
    if (!have_ffmpeg())
        GTEST_SKIP() << "no ffmpeg command-line tool";
    const struct {
        const char* preset;
        const char* name;
        // Largest difference allowed per channel; 0 marks the presets that must give back the
        // exact bytes.
        int levels;
    } presets[] = {{"share", "film.mp4", 3}, {"edit", "film.mov", 3}, {"master", "film.mkv", 0},
                   {"png", "film.png", 0}, {"tiff", "film.tiff", 0}, {"gif", "film.gif", 0},
                   {"webp", "film.webp", 4}};
    for (const auto& sz : {std::pair<int, int>{720, 480}, std::pair<int, int>{1280, 720},
                           std::pair<int, int>{3840, 2160}})
        for (const auto& p : presets) {
            SCOPED_TRACE(std::string(p.preset) + " at " + std::to_string(sz.first));
            TempDir dir;
            std::string path = dir.file(p.name);
            List list = stripes(sz.first, sz.second);
            set_video_export_preset(export_preset_named(p.preset));
            // The result is kept and asserted only after the preset is cleared, since a failing
            // ASSERT leaves the test at once and the preset would stay set for whatever runs next.
            const bool written = VideoEncoder().mpg_write(list.get(), path.c_str(), 0, 0);
            set_video_export_preset(nullptr);
            ASSERT_TRUE(written);
            // Sequence presets write one numbered file per picture, counted from 1, so "film.png"
            // is looked for as "film_00001.png".
            if (export_preset_named(p.preset)->sequence)
                path = dir.file(std::string("film_00001") + std::strchr(p.name, '.'));
            const std::string rgb = peer_decode(path, dir);
            ASSERT_EQ(rgb.size(), size_t(sz.first) * sz.second * 3);
            for (int s = 0; s < kStripes; s++) {
                const Rgb got = pixel(reinterpret_cast<const unsigned char*>(rgb.data()), sz.first,
                                      (2 * s + 1) * sz.first / (2 * kStripes), sz.second / 2);
                EXPECT_TRUE(near(got, kColours[s], p.levels)) << text(got) << " for " << text(kColours[s]);
            }
        }
}

TEST(VideoColour, ImportsUseTheFilesMatrixAndRange)
{
    if (!have_ffmpeg())
        GTEST_SKIP() << "no ffmpeg command-line tool";
    const Rgb green = kColours[0];
    const struct {
        const char* name;
        int w, h;
        // Starts with the filter, because it is pasted right after -vf; any tagging options follow
        // in the same string.
        const char* made;  // how the command-line tool writes the file
    } files[] = {
        {"BT.709 limited range", 1920, 1080,
         "scale=out_color_matrix=bt709:out_range=tv:flags=accurate_rnd,format=yuv420p "
         "-colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv"},
        {"BT.601 full range", 720, 480,
         "scale=out_color_matrix=bt601:out_range=pc:flags=accurate_rnd,format=yuv420p "
         "-colorspace smpte170m -color_range pc"},
        {"BT.709 untagged, by its size", 1280, 720,
         "scale=out_color_matrix=bt709:out_range=tv:flags=accurate_rnd,format=yuv420p"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        TempDir dir;
        const std::string path = dir.file("in.mp4");
        char colour[16];
        // The tool takes the colour as hex: (32,191,62) becomes "0x20BF3E", nine bytes with the
        // terminator.
        std::snprintf(colour, sizeof colour, "0x%02X%02X%02X", green[0], green[1], green[2]);
        // A tenth of a second at 30 a second is three pictures. Quantiser 0 makes the H.264 coding
        // lossless, so a wrong colour comes from conversion and not from compression.
        ASSERT_EQ(run("ffmpeg -v error -y -f lavfi -i color=c=" + std::string(colour) + ":s=" +
                      std::to_string(f.w) + "x" + std::to_string(f.h) +
                      ":d=0.1:r=30 -vf " + f.made + " -c:v libx264 -qp 0 '" + path + "'"),
                  0);
        List list(imglist_alloc(f.w, f.h));
        set_load_mode(0);
        ASSERT_TRUE(VideoEncoder().mpg_read(list.get(), path.c_str()));
        // The read can report success without having decoded a picture, so the list itself is
        // checked before its first node is used.
        ASSERT_NE(list->first, nullptr);
        const Rgb got = pixel(list->first->frame->GetData(), f.w, f.w / 2, f.h / 2);
        EXPECT_TRUE(near(got, green, 3)) << text(got) << " for " << text(green);
    }
}

}  // namespace
