// zivo-convert streams: a full HD input of a few hundred captures converts
// under an address-space limit far below what holding the animation needs,
// and writes exactly the bytes of the export of the whole animation read
// into memory (the player's load and export).
#include "file_commands/animation_files.h"
#include "media/export_preset.h"
#include "tests/media/video_test_support.h"
#include "tests/support/file_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace videotest;
namespace fs = std::filesystem;

namespace {

const std::string kConvert = std::string(ZIVO_BINARY_DIR) + "/zivo-convert";

// The same conversion the old way: everything read, then written.
void convert_in_memory(const std::string& input, const std::string& output, int mode, int w,
                       int h)
{
    List list(imglist_alloc(w, h));
    ASSERT_TRUE(read_animation_file(list.get(), input, mode));
    ASSERT_TRUE(write_animation_file(list.get(), output));
}

// Every writer and two presets, from a video, a JPEG directory and a take
// longer than the captures the converter holds at once (so that its frames
// and the encoder's pictures are used again): the streamed files are the
// files of the export of the whole animation.
TEST(ConvertStreaming, EveryWriterSameBytesAsTheWholeExport)
{
    if (!fs::exists(kConvert))
        GTEST_SKIP() << "zivo-convert not built";
    TempDir dir;
    const int count = 8;
    List list = make_list(720, 480, {3, 1, 5, 1, 2, 1, 4, 1});
    const std::string video = dir.file("take.avi");
    ASSERT_TRUE(VideoEncoder().mpg_write(list.get(), video.c_str(), 0, 0));
    const std::string shots = dir.file("shots");
    fs::create_directory(shots);
    ASSERT_EQ(VideoEncoder().jpg_write(list.get(), (shots + "/shot").c_str(), 90), 1);
    auto numbered = [](const std::string& stem, int k, const char* ext) {
        char number[16];
        std::snprintf(number, sizeof number, "_%05d", k);
        return stem + number + ext;
    };
    // A take of the same pictures in another order, with durations of its
    // own and its rate.
    const std::string take = dir.file("take");
    fs::create_directory(take);
    std::ofstream listing(take + "/take.txt");
    listing << "#rate 12\n";
    for (int k = count; k >= 1; k--) {
        fs::copy_file(numbered(shots + "/shot", k, ".jpg"), numbered(take + "/take", k, ".jpg"));
        listing << numbered("take", k, ".jpg") << " " << 1 + k % 3 << "\n";
    }
    listing.close();

    struct Output {
        const char* ext;
        const char* preset;  // null: the writer the name asks for
        bool sequence;       // numbered files
    };
    const Output outputs[] = {{".avi", nullptr, false}, {".mpg", nullptr, false},
                              {".mp4", nullptr, false}, {".mov", nullptr, false},
                              {".jpg", nullptr, true},  {".png", "png", true},
                              {".mov", "edit", false}};
    for (const std::string& input : {video, shots, take}) {
        for (const Output& out : outputs) {
            const std::string preset = out.preset ? out.preset : "";
            SCOPED_TRACE(input + " to " + out.ext + " " + preset);
            const std::string streamed = dir.file(std::string("streamed") + out.ext);
            const std::string whole = dir.file(std::string("whole") + out.ext);
            const std::string preset_option = out.preset ? "--preset " + preset + " " : "";
            ASSERT_EQ(run("'" + kConvert + "' --size 640x360 " + preset_option + "'" + input +
                          "' '" + streamed + "' >/dev/null 2>&1"),
                      0);
            List in(imglist_alloc(640, 360));
            if (input == take) {
                TakeList listed;
                int w = 0, h = 0;
                ASSERT_TRUE(open_take(take, listed, w, h));
                import_take(in.get(), take, listed);
                set_video_export_rate(listed.rate);
            } else if (input == shots) {
                import_jpeg_directory(in.get(), input, 0);
            } else {
                ASSERT_TRUE(read_animation_file(in.get(), input, 0));
            }
            set_video_export_preset(out.preset ? export_preset_named(preset) : nullptr);
            ASSERT_TRUE(write_animation_file(in.get(), whole));
            set_video_export_preset(nullptr);
            set_video_export_rate(kTakeDefaultRate);
            if (out.sequence) {
                const int real_frames = imglist_getTotalRealFrames(in.get());
                // A JPEG list has a file per capture, a preset's sequence one
                // per real frame.
                const int files = out.preset ? real_frames : imglist_getTotalFrames(in.get());
                for (int k = 1; k <= files + 1; k++) {
                    const std::string name = numbered("", k, out.ext);
                    ASSERT_EQ(fs::exists(dir.file("streamed" + name)), k <= files) << name;
                    if (k <= files)
                        EXPECT_TRUE(slurp(dir.file("streamed" + name)) ==
                                    slurp(dir.file("whole" + name)))
                            << name;
                    fs::remove(dir.file("streamed" + name));
                    fs::remove(dir.file("whole" + name));
                }
            } else {
                EXPECT_GT(fs::file_size(streamed), 0u);
                EXPECT_TRUE(slurp(streamed) == slurp(whole));
            }
        }
    }
}

TEST(ConvertStreaming, FullHdUnderAMemoryLimitSameBytes)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#endif
    if (!fs::exists(kConvert))
        GTEST_SKIP() << "zivo-convert not built";
    if (!have_ffmpeg() || run("command -v prlimit >/dev/null") != 0)
        GTEST_SKIP() << "ffmpeg or prlimit not installed";
    TempDir dir;
    // 200 pictures of 1920x1080, each a capture of its own in mode 1: 1.2 GB
    // of animation, against a limit of 512 MB for the whole process.
    const std::string input = dir.file("in.avi");
    ASSERT_EQ(run("ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=1920x1080:rate=30 "
                  "-frames:v 200 -c:v mpeg4 -q:v 31 -g 1 '" + input + "'"),
              0);
    const long long limit = 512LL << 20;
    ASSERT_LT(limit * 2, 200LL * 1920 * 1080 * 3);

    const std::string streamed = dir.file("streamed.avi");
    // One malloc arena: the others would only reserve address space.
    EXPECT_EQ(run("MALLOC_ARENA_MAX=1 prlimit --as=" + std::to_string(limit) + " '" + kConvert +
                  "' --mode 1 --size 1920x1080 '" + input + "' '" + streamed +
                  "' >/dev/null 2>'" + dir.file("err.txt") + "'"),
              0)
        << slurp(dir.file("err.txt"));

    const std::string whole = dir.file("whole.avi");
    set_load_mode(1);
    convert_in_memory(input, whole, 1, 1920, 1080);
    set_load_mode(0);
    const std::string a = slurp(streamed), b = slurp(whole);
    EXPECT_GT(a.size(), 0u);
    EXPECT_TRUE(a == b) << "streamed " << a.size() << " bytes, in memory " << b.size();
}

}  // namespace
