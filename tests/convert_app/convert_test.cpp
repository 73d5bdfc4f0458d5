// zivo-convert as a command-line tool: its options, what it refuses before
// reading anything, and its progress line on a terminal only.
#include "media/jpeg_file.h"
#include "tests/media/video_test_support.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/file_text.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace videotest;
namespace fs = std::filesystem;

namespace {

const std::string kConvert = std::string(ZIVO_BINARY_DIR) + "/zivo-convert";

struct Result {
    int status;
    std::string out, err;
};

// Runs zivo-convert with `args` (already quoted for the shell), standard
// output and standard error into files of `dir`.
Result convert(const TempDir& dir, const std::string& args)
{
    const std::string out = dir.file("stdout.txt"), err = dir.file("stderr.txt");
    Result r;
    r.status = run("'" + kConvert + "' " + args + " >'" + out + "' 2>'" + err + "'");
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

std::string q(const std::string& path)
{
    return "'" + path + "'";
}

class ConvertTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(kConvert))
            GTEST_SKIP() << "zivo-convert not built";
        // Three captures lasting 3, 1 and 5 real frames, as AVI and as MPG.
        List list = make_list(720, 480, {3, 1, 5});
        ASSERT_TRUE(VideoEncoder().mpg_write(list.get(), avi().c_str(), 0, 0));
        ASSERT_TRUE(VideoEncoder().mpg_write(list.get(), mpg().c_str(), 0, 0));
    }
    std::string avi() const { return dir_.file("take.avi"); }
    std::string mpg() const { return dir_.file("take.mpg"); }

    TempDir dir_;
};

TEST_F(ConvertTool, HelpVersionAndWrongUsage)
{
    for (const char* help : {"-h", "--help"}) {
        const Result r = convert(dir_, help);
        EXPECT_EQ(r.status, 0) << help;
        EXPECT_EQ(r.out.rfind("uso: zivo-convert [--mode 0|1|2] [--size LxA] [--preset NOME]\n"
                              "                  [--sound ARQUIVO | --no-sound] ENTRADA SAÍDA\n",
                              0),
                  0u)
            << r.out;
        for (const char* part : {"--mode", "--size", "--version", "--sound", "--no-sound", ".avi", ".jpg",
                                 "Saída (status)"})
            EXPECT_NE(r.out.find(part), std::string::npos) << part;
        EXPECT_EQ(r.err, "");
    }
    const Result v = convert(dir_, "--version");
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, "zivo-convert " ZIVO_VERSION "\n");

    const std::string out = dir_.file("out.avi");
    const std::string in_out = q(avi()) + " " + q(out);
    const std::string refused[] = {
        "",
        q(avi()),
        in_out + " " + q(dir_.file("third.avi")),
        "--bogus " + in_out,
        "-x " + in_out,
        "--mode 3 " + in_out,
        "--mode 01 " + in_out,
        "--mode " + in_out,  // the input is taken for the value
        "--size 720 " + in_out,
        "--size 0x480 " + in_out,
        "--size 720x " + in_out,
        "--size -720x480 " + in_out,
        "--size 720x480x3 " + in_out,
        "--size 16385x480 " + in_out,
    };
    for (const std::string& args : refused) {
        const Result r = convert(dir_, args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("uso: zivo-convert"), std::string::npos) << args << "\n" << r.err;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_FALSE(fs::exists(out)) << args;
    }
}

// A name with an escape sequence or a line end in it reaches the terminal
// spelled out: it can neither clear the screen nor forge a line.
TEST_F(ConvertTool, NamesOnStandardErrorHaveNoControlBytes)
{
    const std::string evil = dir_.file("a\x1b[2J\rb\nc.jpg");
    const std::string cases[] = {
        q(evil) + " " + q(dir_.file("out.avi")),           // cannot read
        q(avi()) + " " + q(dir_.file("no/such/\x1b[31mx.avi")),  // cannot write
        "--mode '\x1b[2J' " + q(avi()) + " " + q(dir_.file("out.avi")),  // wrong usage
    };
    for (const std::string& args : cases) {
        const Result r = convert(dir_, args);
        EXPECT_NE(r.status, 0) << args;
        EXPECT_NE(r.err.find("\\x1b["), std::string::npos) << r.err;
        for (char c : r.err)
            EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << r.err;
    }
    // Read and written: the video library's own report names them too.
    const std::string in = dir_.file("in\x1b[2J.avi"), out = dir_.file("out\x1b[2J.avi");
    fs::copy_file(avi(), in);
    const Result r = convert(dir_, q(in) + " " + q(out));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(out));
    for (char c : r.err)
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << r.err;
}

TEST_F(ConvertTool, ModeAppliesToEveryVideoReader)
{
    const struct {
        std::string input, mode;
        int captures;
    } cases[] = {
        {avi(), "", 3},         {avi(), "--mode 0", 3}, {avi(), "--mode 1", 9},
        {avi(), "--mode 2", 3}, {mpg(), "--mode 1", 9}, {mpg(), "--mode 2", 3},
    };
    for (const auto& c : cases) {
        const Result r = convert(dir_, c.mode + " " + q(c.input) + " " + q(dir_.file("out.avi")));
        EXPECT_EQ(r.status, 0) << c.input << " " << c.mode << "\n" << r.err;
        const std::string totals =
            "Total Captures = " + std::to_string(c.captures) + "\tTotal Frames = 9\n";
        EXPECT_NE(r.out.find(totals), std::string::npos) << c.input << " " << c.mode << r.out;
    }
}

TEST_F(ConvertTool, SizeIsTheAnimationsSize)
{
    const std::string out = dir_.file("small.avi");
    const Result r = convert(dir_, "--size 320x240 " + q(avi()) + " " + q(out));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("(720, 480) - scaling video"), std::string::npos) << r.err;
    const Decoded d = decode_file(out);
    EXPECT_EQ(d.width, 320);
    EXPECT_EQ(d.height, 240);
    EXPECT_EQ(key_positions(d), (std::vector<int>{0, 3, 4}));
}

// A take folder: its captures in take.txt's order (not the names' order),
// each for its duration, at the size of its first capture; --size wins.
TEST_F(ConvertTool, TakeKeepsOrderDurationsAndSize)
{
    const std::string take = dir_.file("scene1");
    fs::create_directory(take);
    const int w = 320;
    const int h = 240;
    std::vector<std::vector<unsigned char>> pictures;
    for (int k = 0; k < 4; ++k) {
        std::vector<unsigned char> rgb(size_t(w) * h * 3);
        paint(rgb.data(), w, h, k);
        const std::string name = take + "/take_0000" + std::to_string(k + 1) + ".jpg";
        ASSERT_TRUE(write_JPEG_file(reinterpret_cast<char*>(rgb.data()), w, h, name.c_str(), 95));
        pictures.push_back(std::move(rgb));
    }
    std::ofstream(take + "/take.txt") << "#rate 12\n"
                                      << "take_00002.jpg 2 take_00002.cr2\n"
                                      << "# take_00004.jpg was taken back\n"
                                      << "take_00001.jpg 1\n"
                                      << "take_00003.jpg 3\n";
    struct Case {
        std::string input;
        std::string size_option;
        int width, height;
    };
    const Case cases[] = {
        {take, "", w, h},
        {take + "/take.txt", "", w, h},
        {take, "--size 160x120 ", 160, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input + " " + c.size_option);
        const std::string out = dir_.file("scene1.avi");
        const Result r = convert(dir_, c.size_option + q(c.input) + " " + q(out));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("Total Captures = 3\tTotal Frames = 6\n"), std::string::npos) << r.out;
        const Decoded d = decode_file(out, true);
        EXPECT_EQ(d.keys.size(), 6u) << "frames = the sum of the durations";
        EXPECT_EQ(d.rate.num, 12) << "the take's #rate";
        EXPECT_EQ(d.rate.den, 1);
        EXPECT_EQ(key_positions(d), (std::vector<int>{0, 2, 3}));
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
        if (c.width == w && d.rgb.size() == 6u) {
            // Which picture each capture shows: 2, then 1, then 3.
            const int order[] = {1, 1, 0, 2, 2, 2};
            for (int i = 0; i < 6; ++i) {
                int nearest = 0;
                for (int k = 1; k < 4; ++k)
                    if (mean_abs_diff(d.rgb[i].data(), pictures[k].data(), pictures[k].size()) <
                        mean_abs_diff(d.rgb[i].data(), pictures[nearest].data(), pictures[k].size()))
                        nearest = k;
                EXPECT_EQ(nearest, order[i]) << "real frame " << i;
            }
        }
    }

    // A take whose list cannot be read is no animation.
    const std::string fifo = dir_.file("fifo_take");
    fs::create_directory(fifo);
    ASSERT_EQ(run("mkfifo '" + fifo + "/take.txt'"), 0);
    const Result bad = convert(dir_, q(fifo) + " " + q(dir_.file("bad.avi")));
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("not a regular file"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("zivo-convert: cannot read the take"), std::string::npos) << bad.err;
}

// A turned take ("#rotate N") comes out upright, at the turned size: its
// captures' left half (red) ends up where the turn takes it.
TEST_F(ConvertTool, ATurnedTakeIsExportedTurned)
{
    const int w = 64, h = 32;
    std::vector<unsigned char> rgb(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &rgb[(size_t(y) * w + x) * 3];
            p[0] = x < w / 2 ? 230 : 20;
            p[1] = 20;
            p[2] = x < w / 2 ? 20 : 230;
        }
    const struct {
        int degrees, width, height;
        int red_x, red_y;  // a point inside the red half, turned
    } cases[] = {{0, w, h, 8, 16}, {90, h, w, 16, 8}, {180, w, h, 56, 16}, {270, h, w, 16, 56}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        const std::string take = dir_.file("turned" + std::to_string(c.degrees));
        fs::create_directory(take);
        ASSERT_TRUE(write_JPEG_file(reinterpret_cast<char*>(rgb.data()), w, h,
                                    (take + "/take_00001.jpg").c_str(), 95));
        std::ofstream(take + "/take.txt") << "#rotate " << c.degrees << "\ntake_00001.jpg 2\n";
        const std::string out = take + ".mkv";
        const Result r = convert(dir_, "--preset master " + q(take) + " " + q(out));
        ASSERT_EQ(r.status, 0) << r.err;
        const Decoded d = decode_file(out, true);
        ASSERT_EQ(d.width, c.width);
        ASSERT_EQ(d.height, c.height);
        ASSERT_EQ(d.rgb.size(), 2u);
        const unsigned char* red = &d.rgb[1][(size_t(c.red_y) * c.width + c.red_x) * 3];
        EXPECT_GT(red[0], 180);
        EXPECT_LT(red[2], 70);
        // And the point opposite it is blue.
        const unsigned char* blue =
            &d.rgb[1][(size_t(c.height - 1 - c.red_y) * c.width + (c.width - 1 - c.red_x)) * 3];
        EXPECT_GT(blue[2], 180);
    }
}

// Every output is written at its input's rate: a take's (30 without a
// "#rate" line), a video's own when a take could have it, else 30, as for
// pictures.
TEST_F(ConvertTool, OutputIsWrittenAtTheInputsRate)
{
    List list = make_list(160, 120, {2, 3});
    const std::string video25 = dir_.file("at25.mp4");
    set_video_export_rate(25);
    bool made = VideoEncoder().mpg_write(list.get(), video25.c_str(), 0, 0);
    // A rate no take has (7/s) plays at 30, as it always did: MPEG-1 has no 7/s.
    const std::string video7 = dir_.file("at7.avi");
    set_video_export_rate(7);
    made = VideoEncoder().mpg_write(list.get(), video7.c_str(), 0, 0) && made;
    set_video_export_rate(30);
    ASSERT_TRUE(made);

    const std::string take = dir_.file("plain_take");
    const std::string pictures = dir_.file("pictures");
    fs::create_directory(take);
    fs::create_directory(pictures);
    std::vector<unsigned char> rgb(160 * 120 * 3);
    paint(rgb.data(), 160, 120, 1);
    for (const std::string& name : {take + "/take_00001.jpg", pictures + "/a.jpg"})
        ASSERT_TRUE(write_JPEG_file(reinterpret_cast<char*>(rgb.data()), 160, 120, name.c_str(), 90));
    std::ofstream(take + "/take.txt") << "take_00001.jpg 4\n";

    const struct {
        std::string input;
        int rate;
        size_t frames;
    } cases[] = {
        {take, 30, 4},
        {video25, 25, 5},
        {video7, 30, 5},
        {pictures, 30, 1},
    };
    for (const auto& c : cases) {
        for (const char* ext : {".avi", ".mp4", ".mpg"}) {
            SCOPED_TRACE(c.input + " to " + ext);
            const std::string out = dir_.file(std::string("rate") + ext);
            const Result r = convert(dir_, "--mode 1 " + q(c.input) + " " + q(out));
            ASSERT_EQ(r.status, 0) << r.err;
            const Decoded d = decode_file(out);
            EXPECT_EQ(d.rate.num, c.rate);
            EXPECT_EQ(d.rate.den, 1);
            EXPECT_EQ(d.keys.size(), c.frames);
        }
    }
}

TEST_F(ConvertTool, ContainersThatAskForAGlobalHeaderWork)
{
    const std::string out = dir_.file("take.mkv");
    const Result r = convert(dir_, q(avi()) + " " + q(out));
    ASSERT_EQ(r.status, 0) << r.err;
    const Decoded d = decode_file(out);
    EXPECT_EQ(d.format, "matroska,webm");
    EXPECT_EQ(d.keys.size(), 9u);
}

// Every video FFmpeg reads comes in, whatever its container and codec,
// among them the .mov and .mkv files zivo-convert itself writes; names the
// player always read say what they always said.
TEST_F(ConvertTool, VideosOfEveryCommonContainerAndCodecAreRead)
{
    const struct {
        const char* name;
        const char* codec;  // the command-line tool's options, or "" for ours
    } videos[] = {
        {"phone.mov", "-c:v libx264 -pix_fmt yuv420p"},
        {"editor.mov", "-c:v prores_ks -profile:v 3"},
        {"tenbit.mkv", "-c:v libx265 -pix_fmt yuv420p10le -x265-params log-level=none"},
        {"web.webm", "-c:v libvpx-vp9 -deadline realtime"},
        {"av1.webm", "-c:v libaom-av1 -cpu-used 8 -crf 40"},
        {"camera.MP4", "-c:v libx264"},
        {"ours.mov", ""},
        {"ours.mkv", ""},
    };
    for (const auto& v : videos) {
        SCOPED_TRACE(v.name);
        const std::string in = dir_.file(v.name);
        if (*v.codec == 0) {
            ASSERT_EQ(convert(dir_, q(avi()) + " " + q(in)).status, 0);
        } else {
            ASSERT_EQ(run("ffmpeg -v error -y -f lavfi -i testsrc=s=160x120:r=30:d=0.3 " +
                          std::string(v.codec) + " " + q(in)),
                      0);
        }
        const Result r = convert(dir_, "--mode 1 " + q(in) + " " + q(dir_.file("out.avi")));
        EXPECT_EQ(r.status, 0) << r.err;
        const int frames = 9;  // 0.3 s at 30 a second, as ours: 3 + 1 + 5
        EXPECT_EQ(r.out, "Loading video...  OK.\nTotal Captures = " + std::to_string(frames) +
                             "\tTotal Frames = " + std::to_string(frames) + "\n");
    }
    const Result mp4 = convert(dir_, "--mode 1 " + q(dir_.file("ours.mkv")) + " " + q(dir_.file("take.mp4")));
    ASSERT_EQ(mp4.status, 0);
    const Result same = convert(dir_, q(dir_.file("take.mp4")) + " " + q(dir_.file("out.avi")));
    EXPECT_EQ(same.out.rfind("Loading MPG...  OK.\n", 0), 0u) << same.out;
    const Result unknown = convert(dir_, q(avi()) + " " + q(dir_.file("x.mp3")));
    EXPECT_NE(unknown.status, 0);
}

TEST_F(ConvertTool, OutputsItCannotWriteAreRefusedBeforeReading)
{
    // PNG pictures (no YUV 4:2:0 encoder opens), a sound container, and
    // H.263 in 3GP, which has no 720x480.
    for (const char* name : {"out.png", "out.wav", "out.3gp"}) {
        const std::string out = dir_.file(name);
        const Result r = convert(dir_, q(avi()) + " " + q(out));
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_FALSE(fs::exists(out)) << name;
        EXPECT_EQ(r.out, "") << name;  // "Loading AVI..." never came
        EXPECT_EQ(r.err.find("ZIVO Load Mode"), std::string::npos) << name;
        EXPECT_NE(r.err.find("zivo-convert: cannot write video to '" + out + "'\n"),
                  std::string::npos)
            << r.err;
    }
}

// The largest sizes each output takes are written whole, and those it
// cannot take are refused before the input is read: never a crash half-way
// (pictures that ended a memory mapping once took the scaler's vector code
// past their end).
TEST_F(ConvertTool, LargeSizesAreWrittenOrRefusedBeforeReading)
{
    for (const char* c : {"4096x8192 tall.mp4", "16384x2 wide.mkv", "8192x8192 big.avi"}) {
        SCOPED_TRACE(c);
        const std::string size(c, std::strchr(c, ' '));
        const std::string out = dir_.file(std::strchr(c, ' ') + 1);
        const Result r = convert(dir_, "--size " + size + " " + q(avi()) + " " + q(out));
        if (r.status == 0) {
            EXPECT_GT(fs::file_size(out), 0u);
        } else {
            EXPECT_EQ(r.status, 1) << r.err;
            EXPECT_EQ(r.out, "");
            EXPECT_FALSE(fs::exists(out));
        }
    }
}

std::string probe_video(const std::string& path, const std::string& entries)
{
    const std::string out = path + ".probe";
    run("ffprobe -v error -select_streams v:0 -show_entries stream=" + entries +
        " -of csv=p=0 '" + path + "' >'" + out + "' 2>/dev/null");
    std::string text = slurp(out);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// Each preset writes what its name promises, at the input's durations: a
// capture of 3 real frames is 3 pictures of a sequence, numbered by frame.
TEST_F(ConvertTool, PresetsWriteWhatTheyAreFor)
{
    const struct {
        const char* preset;
        const char* name;
        const char* stream;  // codec, profile, pixel format, pictures
    } cases[] = {
        {"share", "film.mp4", "h264,High,yuv420p,9"},
        {"edit", "film.mov", "prores,HQ,yuv422p10le,9"},
        {"master", "film.mkv", "ffv1,unknown,bgr0,N/A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset);
        const std::string out = dir_.file(c.name);
        const Result r = convert(dir_, std::string("--preset ") + c.preset + " " + q(avi()) + " " + q(out));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(probe_video(out, "codec_name,profile,pix_fmt,nb_frames"), c.stream);
        EXPECT_EQ(decode_file(out).keys.size(), 9u);
    }
    // Shared on the web: the index before the pictures, so it plays while it loads.
    const std::string share = slurp(dir_.file("film.mp4"));
    EXPECT_LT(share.find("moov"), share.find("mdat"));

    for (const char* ext : {"png", "tiff"}) {
        SCOPED_TRACE(ext);
        const Result r = convert(dir_, std::string("--preset ") + ext + " " + q(avi()) + " " +
                                           q(dir_.file(std::string("seq.") + ext)));
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<std::string> pictures;
        for (int i = 1; i <= 10; i++) {
            char name[32];
            std::snprintf(name, sizeof name, "seq_%05d.%s", i, ext);
            pictures.push_back(fs::exists(dir_.file(name)) ? slurp(dir_.file(name)) : "");
        }
        EXPECT_EQ(pictures[9], "") << "a tenth picture for 9 real frames";
        EXPECT_EQ(pictures[0], pictures[2]);  // the first capture, 3 frames
        EXPECT_NE(pictures[2], pictures[3]);  // the second, 1 frame
        EXPECT_NE(pictures[3], pictures[4]);
        EXPECT_EQ(pictures[4], pictures[8]);  // the third, 5 frames
    }
    // The lossless master holds exactly the pictures of the sequence.
    run("ffmpeg -v error -y -i " + q(dir_.file("film.mkv")) + " -frames:v 1 -f rawvideo -pix_fmt rgb24 " +
        q(dir_.file("master.rgb")));
    run("ffmpeg -v error -y -i " + q(dir_.file("seq_00001.png")) + " -f rawvideo -pix_fmt rgb24 " +
        q(dir_.file("png.rgb")));
    EXPECT_EQ(slurp(dir_.file("master.rgb")), slurp(dir_.file("png.rgb")));
    EXPECT_FALSE(slurp(dir_.file("png.rgb")).empty());
}

TEST_F(ConvertTool, APresetIsRefusedForAnotherEndingBeforeReading)
{
    const struct {
        std::string args, said;
    } cases[] = {
        {"--preset share " + q(avi()) + " " + q(dir_.file("film.mov")),
         "the preset share writes .mp4 files"},
        {"--preset png " + q(avi()) + " " + q(dir_.file("film.jpg")), "the preset png writes .png files"},
        {"--preset gif9 " + q(avi()) + " " + q(dir_.file("film.gif")),
         "--preset takes one of share, edit, master, png, tiff, gif, webp, not 'gif9'"},
    };
    for (const auto& c : cases) {
        const Result r = convert(dir_, c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
}

TEST_F(ConvertTool, ProgressLineOnlyOnATerminal)
{
    const std::string out = dir_.file("out.avi");
    const Result piped = convert(dir_, q(avi()) + " " + q(out));
    ASSERT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out, "Loading AVI...  OK.\nTotal Captures = 3\tTotal Frames = 9\n");
    EXPECT_EQ(piped.err.find("pictures read"), std::string::npos) << piped.err;
    EXPECT_EQ(piped.err.find('\r'), std::string::npos);

    // Under `script` both streams go to a terminal: the line is rewritten in
    // place, ended where reading ends (writing goes on beside it) and left
    // with the final counts, the rate and, the input's length being known,
    // the time left.
    const std::string typescript = dir_.file("typescript");
    ASSERT_EQ(run("script -qec \"'" + kConvert + "' " + q(avi()) + " " + q(out) + "\" '" +
                  typescript + "' >/dev/null 2>&1"),
              0);
    const std::string seen = slurp(typescript);
    const std::regex read_all("pictures read=      9 captures kept=      3 pictures written= +[0-9] +"
                              "[0-9.]+ pictures/s time left 0:00 *\r\r?\n  OK\\.");
    EXPECT_TRUE(std::regex_search(seen, read_all)) << seen;
    const std::regex last("pictures read=      9 captures kept=      3 pictures written=      9 +"
                          "[0-9.]+ pictures/s time left 0:00 *\r\r?\n");
    EXPECT_TRUE(std::regex_search(seen, last)) << seen;
    EXPECT_NE(seen.find("  OK.\r\nTotal Captures = 3\tTotal Frames = 9\r\n"), std::string::npos)
        << seen;
}

TEST_F(ConvertTool, InterruptedItLeavesNoTemporaryFileAndTheOldOutput)
{
    // Long enough to be caught writing: 150 real frames scaled to 4K.
    List list = make_list(720, 480, {150});
    const std::string input = dir_.file("long.avi");
    ASSERT_TRUE(VideoEncoder().mpg_write(list.get(), input.c_str(), 0, 0));
    const std::string out = dir_.file("out.avi");
    { std::ofstream(out) << "the old output"; }

    for (int signal_number : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal_number);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(signal_number, SIG_DFL);  // as from a terminal
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            execl(kConvert.c_str(), kConvert.c_str(), "--size", "3840x2160", input.c_str(),
                  out.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        auto temporary = [&] {
            for (const auto& e : fs::directory_iterator(dir_.path()))
                if (e.path().filename().string().rfind(".out.avi.", 0) == 0)
                    return true;
            return false;
        };
        bool writing = false;
        for (int i = 0; i < 6000 && !writing; ++i) {
            writing = temporary();
            if (!writing)
                usleep(10000);
        }
        ASSERT_TRUE(writing) << "never saw the output being written";
        kill(child, signal_number);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal_number);
        EXPECT_FALSE(temporary());
        EXPECT_EQ(slurp(out), "the old output");
    }
}

// A sequence of pictures interrupted half-way: none of its pictures stays,
// the old ones of the same names are as they were, nothing hidden is left.
TEST_F(ConvertTool, InterruptedSequenceLeavesTheFolderAsItWas)
{
    // 150 different captures: a JPEG list has a file for each.
    List list = make_list(720, 480, std::vector<int>(150, 1));
    const std::string input = dir_.file("long.avi");
    ASSERT_TRUE(VideoEncoder().mpg_write(list.get(), input.c_str(), 0, 0));
    struct Case {
        const char* name;
        const char* preset;
        const char* old_first;
    };
    for (const Case& c : {Case{"seq.png", "png", "seq_00001.png"},
                          Case{"seq.jpg", "", "seq_00001.jpg"}}) {
        SCOPED_TRACE(c.name);
        const std::string out_dir = dir_.file(std::string("out_") + c.preset);
        fs::create_directory(out_dir);
        { std::ofstream(out_dir + "/" + c.old_first) << "the old first picture"; }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGINT, SIG_DFL);
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            const std::string out = out_dir + "/" + c.name;
            if (*c.preset != 0)
                execl(kConvert.c_str(), kConvert.c_str(), "--preset", c.preset, "--size",
                      "1920x1080", input.c_str(), out.c_str(), static_cast<char*>(nullptr));
            else
                execl(kConvert.c_str(), kConvert.c_str(), "--size", "1920x1080",
                      input.c_str(), out.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Caught once a few pictures are in the hidden folder.
        auto hidden_pictures = [&] {
            size_t n = 0;
            for (const auto& e : fs::recursive_directory_iterator(out_dir))
                n += e.path().parent_path() != fs::path(out_dir) ? 1 : 0;
            return n;
        };
        bool writing = false;
        for (int i = 0; i < 6000 && !writing; ++i) {
            writing = hidden_pictures() >= 3;
            if (!writing)
                usleep(10000);
        }
        ASSERT_TRUE(writing) << "never saw the pictures being written";
        kill(child, SIGINT);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
        EXPECT_EQ(testsupport::entries_of(out_dir), std::vector<std::string>{c.old_first});
        EXPECT_EQ(slurp(out_dir + "/" + c.old_first), "the old first picture");
    }
}

}  // namespace
