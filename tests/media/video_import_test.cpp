// Video import: round trips through our own export, the load modes, and
// files written by another encoder.
#include "frames/memory.h"
#include "tests/media/video_test_support.h"
#include "tests/support/recording_hooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace videotest;

namespace {

// Lists here are made at the size of the files written, so pictures come back unscaled unless a
// test picks another size on purpose.
const int W = 160;
const int H = 120;

struct ModeReset : ::testing::Test {
    // The load mode outlives the encoder that set it. Resetting it here covers tests that stop
    // early at a failed assertion, so no mode leaks into the next test.
    void TearDown() override { set_load_mode(0); }
};

// --- Round trip through our own export ---------------------------------------

struct RoundTrip : ModeReset, ::testing::WithParamInterface<const char*> {};

// Captures of 3, 1 and 5 come back as the same captures with the same
// durations and pictures; .mpg is MPEG-1 (pictures leave the decoder one
// packet late), .ts is MPEG-2 with B-frames and .mp4 H.264 with a delay.
TEST_P(RoundTrip, KeyFramesGiveBackCapturesAndDurations)
{
    TempDir dir;
    const std::string path = dir.file(std::string("take") + GetParam());
    List src = make_list(W, H, {3, 1, 5});
    ASSERT_TRUE(VideoEncoder().mpg_write(src.get(), path.c_str(), 0, 0));

    List back(imglist_alloc(W, H));
    // In mode 0 a picture marked as a key frame starts a capture and the others lengthen the
    // current one. This works for our own files because the export puts a key frame at each
    // capture's first real frame.
    set_load_mode(0);
    EXPECT_TRUE(VideoEncoder().mpg_read(back.get(), path.c_str()));
    // Asserted first, because the loop below looks up three nodes by position.
    ASSERT_EQ(durations_of(back.get()), (std::vector<int>{3, 1, 5}));
    EXPECT_EQ(imglist_getTotalRealFrames(back.get()), 9);
    // After an import the current capture is the last one read.
    EXPECT_EQ(back->current, node_at(back.get(), 2));
    for (int i = 0; i < 3; i++) {
        const double d = mean_abs_diff(node_at(src.get(), i)->frame->GetData(),
                                       node_at(back.get(), i)->frame->GetData(), W * H * 3);
        // The codecs are lossy, so the pictures are compared by their average difference per byte
        // and not for equality.
        EXPECT_LT(d, 8.0) << "capture " << i;
        // Set to the same value for every capture, whatever its duration was.
        EXPECT_EQ(node_at(back.get(), i)->frame_time, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Containers, RoundTrip, ::testing::Values(".avi", ".mpg", ".ts", ".mp4"),
                         [](const auto& info) { return std::string(info.param + 1); });

// Every container the export writes gives back every capture and every real
// frame, whatever the last capture's duration: the last packet's duration,
// the encoder's delay and the edit list a muxer writes must not cut it off.
TEST_F(ModeReset, EveryContainerKeepsEveryCaptureAndRealFrame)
{
    // 26 captures on ones and twos ending on a one: 31 real frames.
    std::vector<int> mixed(26, 1);
    // Five of the 26 ones become twos, giving 26 + 5 = 31. Index 25, the last, stays a one.
    for (int i : {2, 7, 12, 17, 22})
        mixed[i] = 2;
    // The takes end on a one or a two and include single captures, where the last packet is also
    // the first.
    const std::vector<std::vector<int>> takes = {{2, 3, 1}, {1, 3, 2}, {1}, {2}, mixed};
    const int w = 64;
    const int h = 48;
    TempDir dir;
    for (const char* ext : {".avi", ".mpg", ".mp4", ".mov", ".mkv"}) {
        for (const std::vector<int>& durations : takes) {
            const std::string path = dir.file(std::string("take") + ext);
            SCOPED_TRACE(std::string(ext) + " of " + std::to_string(durations.size()) +
                         " captures ending on " + std::to_string(durations.back()));
            List src = make_list(w, h, durations);
            ASSERT_TRUE(VideoEncoder().mpg_write(src.get(), path.c_str(), 0, 0));

            // Counts the pictures without the importer, so a failure here points at the written
            // file and one further down at the reading of it.
            const Decoded d = decode_file(path);
            EXPECT_EQ(static_cast<int>(d.keys.size()), imglist_getTotalRealFrames(src.get()))
                << "real frames as a player decodes them";
            List back(imglist_alloc(w, h));
            set_load_mode(0);
            VideoEncoder().mpg_read(back.get(), path.c_str());
            EXPECT_EQ(durations_of(back.get()), durations);
            // Walks to the tail by hand, and copes with an empty list, because the checks above
            // report a mismatch without ending the test.
            ImgNode* last = back->first;
            while (last != nullptr && last->next != nullptr)
                last = last->next;
            // The last pictures are worth comparing only if the counts agree; otherwise the
            // durations check has already failed and the two would be different captures.
            if (last != nullptr && imglist_getTotalFrames(back.get()) == int(durations.size())) {
                EXPECT_LT(mean_abs_diff(node_at(src.get(), int(durations.size()) - 1)->frame->GetData(),
                                        last->frame->GetData(), size_t(w) * h * 3),
                          8.0)
                    << "the last capture is the last picture";
            }
        }
    }
}

// A file whose name reads like one of the library's protocols is read as
// that file.
TEST_F(ModeReset, FileNamedLikeAProtocolIsReadAsTheFile)
{
    TempDir dir;
    // With a null buffer getcwd allocates the string itself, so it is freed at the end of the
    // test.
    char* old = getcwd(nullptr, 0);
    // The names must be passed bare: with a directory in front, the text before the colon would no
    // longer look like a protocol.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    for (const char* name : {"concat:take.avi", "http:take.mpg", "subfile:take.mp4"}) {
        SCOPED_TRACE(name);
        List src = make_list(W, H, {2, 1});
        ASSERT_TRUE(VideoEncoder().mpg_write(src.get(), name, 0, 0));
        List back(imglist_alloc(W, H));
        set_load_mode(0);
        VideoEncoder().mpg_read(back.get(), name);
        EXPECT_EQ(durations_of(back.get()), (std::vector<int>{2, 1}));
    }
    EXPECT_EQ(chdir(old), 0);
    std::free(old);
}

TEST_F(ModeReset, AviReadSetsTheModeThatMpgReadKeeps)
{
    TempDir dir;
    const std::string path = dir.file("take.avi");
    List src = make_list(W, H, {3, 1, 5});
    // The path parameter is not const, so it gets a temporary copy, which lives until the call has
    // returned.
    ASSERT_TRUE(VideoEncoder().avi_write(&std::string(path)[0], src.get(), 0, 1, 2, true, true,
                                         0, 0));

    List back(imglist_alloc(W, H));
    EXPECT_TRUE(VideoEncoder().avi_read(back.get(), path.c_str(), 1));
    // Mode 1 makes each real frame a capture of its own, so 3 + 1 + 5 becomes nine ones.
    EXPECT_EQ(durations_of(back.get()), std::vector<int>(9, 1));

    // The second read starts from an empty list, so its nine captures are not counted on top of
    // the first nine.
    imglist_clear(back.get());
    ::testing::internal::CaptureStderr();
    // This call takes no mode, so it can only use the 1 that avi_read left behind.
    EXPECT_TRUE(VideoEncoder().mpg_read(back.get(), path.c_str()));
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // report begins with the mode line.
    EXPECT_EQ(err.rfind("ZIVO Load Mode 1\n", 0), 0u) << err;
    EXPECT_EQ(durations_of(back.get()), std::vector<int>(9, 1));
}

// A still capture longer than the group of pictures comes back cut where
// the encoder put its own key frames, and nowhere else.
TEST_F(ModeReset, LongCaptureSplitsAtTheEncodersKeyFrames)
{
    TempDir dir;
    const std::string path = dir.file("long.avi");
    List src = make_list(W, H, {200, 2});
    ASSERT_TRUE(VideoEncoder().mpg_write(src.get(), path.c_str(), 0, 0));
    // The encoder chooses where the extra key frames go, so the expected cuts are taken from the
    // file and not written down here.
    const std::vector<int> keys = key_positions(decode_file(path));
    // Needs the two capture starts and at least one key frame between them; otherwise the long
    // capture was never split and the test would show nothing.
    ASSERT_GE(keys.size(), 3u);
    ASSERT_EQ(keys.front(), 0);
    ASSERT_EQ(keys.back(), 200);

    std::vector<int> expected;
    for (size_t i = 1; i < keys.size(); i++) {
        EXPECT_LE(keys[i] - keys[i - 1], 122);
        // Each capture lasts from one key frame to the next: keys at 0, 120 and 200 would give 120
        // and 80.
        expected.push_back(keys[i] - keys[i - 1]);
    }
    // No key frame follows the last capture, so its duration comes from the source list.
    expected.push_back(2);

    List back(imglist_alloc(W, H));
    VideoEncoder().avi_read(back.get(), path.c_str(), 0);
    EXPECT_EQ(durations_of(back.get()), expected);
}

// Each capture takes memory of its own: when the next one would not leave
// the safety margin, the import stops, says how many captures it kept, and
// those stay usable. Here memory runs short after three captures.
int memory_checks = 0;
// Stands in for the real memory query: the first three calls report 2^40 bytes free and each later
// one none. The count carries on between calls, so it must be set to zero before every import.
long long memory_for_three_captures()
{
    return ++memory_checks <= 3 ? 1LL << 40 : 0;
}

TEST_F(ModeReset, ImportStopsWhenMemoryRunsShort)
{
    TempDir dir;
    const std::string path = dir.file("many.avi");
    List src = make_list(W, H, {2, 1, 3, 1, 1, 1});
    ASSERT_TRUE(VideoEncoder().mpg_write(src.get(), path.c_str(), 0, 0));

    // Modes differ in where a capture begins, but each new capture must pass the same memory
    // check.
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        memory_checks = 0;
        memory_set_probe(memory_for_three_captures);
        List back(imglist_alloc(W, H));
        ::testing::internal::CaptureStderr();
        VideoEncoder().avi_read(back.get(), path.c_str(), mode);
        const std::string err = ::testing::internal::GetCapturedStderr();
        // Removed before the assertions, so a failure cannot leave the false reading in place for
        // later tests.
        memory_set_probe(nullptr);

        EXPECT_NE(err.find("Video import stopped: not enough memory for more captures "
                           "(3 captures kept)\n"),
                  std::string::npos) << err;
        ASSERT_EQ(imglist_getTotalFrames(back.get()), 3);
        // Mode 0 alone maps captures one to one. The third keeps its full three real frames,
        // because the import stops only when a fourth has to be made.
        if (mode == 0) {
            EXPECT_EQ(durations_of(back.get()), (std::vector<int>{2, 1, 3}));
        }
        EXPECT_EQ(back->current, node_at(back.get(), 2));
        // The first capture holds the first picture in each of the three modes, so this comparison
        // needs no case for the mode.
        EXPECT_LT(mean_abs_diff(node_at(src.get(), 0)->frame->GetData(),
                                node_at(back.get(), 0)->frame->GetData(), W * H * 3),
                  8.0);
    }
}

TEST_F(ModeReset, InvalidModeReportsEveryPictureAfterTheFirst)
{
    TempDir dir;
    const std::string path = dir.file("take.avi");
    List src = make_list(W, H, {3, 1});
    ASSERT_TRUE(VideoEncoder().mpg_write(src.get(), path.c_str(), 0, 0));

    List back(imglist_alloc(W, H));
    ::testing::internal::CaptureStderr();
    VideoEncoder().avi_read(back.get(), path.c_str(), 7);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // With a mode it does not know, the import never joins pictures, so all 3 + 1 real frames
    // become captures of one.
    EXPECT_EQ(durations_of(back.get()), std::vector<int>(4, 1));
    const std::string msg = "Invalid LOAD_MODE. Check preferences file. 7\n";
    int count = 0;
    // Moves on one character past each match, so every appearance is counted once.
    for (size_t at = err.find(msg); at != std::string::npos; at = err.find(msg, at + 1))
        count++;
    // The first of the four pictures has no earlier one to be compared with, so the mode is looked
    // at three times.
    EXPECT_EQ(count, 3);
}

// --- Comparison mode on exact pictures ----------------------------------------

// Green levels per picture, written losslessly so that the comparison sees
// exactly these bytes.
std::string lossless_video(const TempDir& dir, const std::vector<std::vector<int>>& greens)
{
    List list(imglist_alloc(W, H));
    // Each entry makes one picture, and its levels repeat across the pixels. {101, 100, 100, 100}
    // is therefore exactly 0.25 a pixel away from {100}, as 19200 pixels divide evenly by 4.
    for (const auto& g : greens) {
        auto* frame = new zivo::Frame(W, H);
        unsigned char* p = frame->GetData();
        for (int i = 0; i < W * H; i++) {
            // These values vary from pixel to pixel but are the same in every picture.
            p[3 * i] = static_cast<unsigned char>(i * 7);  // red and blue do not count
            p[3 * i + 1] = static_cast<unsigned char>(g[static_cast<size_t>(i) % g.size()]);
            p[3 * i + 2] = static_cast<unsigned char>(i * 13);
        }
        imglist_insert(list.get(), imgnode_alloc(frame, 3, 1));
    }
    const std::string raw = dir.file("pictures.rgb");
    const std::string out = dir.file("exact.mkv");
    if (!write_raw(list.get(), raw))
        return "";
    // FFV1 is lossless and bgr0 keeps the pixels as RGB, so no colour conversion rounds the green
    // levels on the way.
    const std::string cmd = "ffmpeg -hide_banner -loglevel error -y -f rawvideo -pix_fmt rgb24 -s " +
                            std::to_string(W) + "x" + std::to_string(H) + " -r 30 -i '" + raw +
                            "' -c:v ffv1 -pix_fmt bgr0 '" + out + "'";
    return run(cmd) == 0 ? out : "";
}

TEST_F(ModeReset, ComparisonGroupsStillRunsAgainstTheRunsFirstPicture)
{
    if (!have_ffmpeg())
        GTEST_SKIP() << "ffmpeg not installed";
    TempDir dir;
    // Ten still pictures; one 0.25 away on average continues the run, one
    // exactly 0.5 away starts a capture; a cut; then two steps of 0.25, the
    // second 0.5 away from the run's first picture: a slow change adds up.
    std::vector<std::vector<int>> greens;
    for (int i = 0; i < 10; i++)
        greens.push_back({100});
    greens.push_back({101, 100, 100, 100});
    greens.push_back({101, 100});
    greens.push_back({30});
    greens.push_back({31, 30, 30, 30});
    greens.push_back({31, 30});
    const std::string path = lossless_video(dir, greens);
    ASSERT_FALSE(path.empty());

    List back(imglist_alloc(W, H));
    VideoEncoder().avi_read(back.get(), path.c_str(), 2);
    // Pictures 1 to 11 stay within 0.25 of the first. {101, 100} is 0.5 away and stands alone,
    // {30} starts the next run and {31, 30, 30, 30} joins it. {31, 30} is only 0.25 from the
    // picture before it but 0.5 from the run's first, so it starts a capture.
    EXPECT_EQ(durations_of(back.get()), (std::vector<int>{11, 1, 2, 1}));
    // A capture keeps the first picture of its run: the eleventh picture, joined to it, has 101 at
    // this pixel.
    EXPECT_EQ(node_at(back.get(), 0)->frame->GetData()[1], 100);
    EXPECT_EQ(node_at(back.get(), 1)->frame->GetData()[1], 101);
    EXPECT_EQ(node_at(back.get(), 2)->frame->GetData()[1], 30);
}

TEST(VideoDuplication, GreenThresholdIsHalfAPerPixel)
{
    struct Case {
        const char* name;
        std::vector<int> green_a, green_b;  // four pixels each
        int red_shift;                      // added to red and blue of b
        bool duplicate;
    };
    // With four pixels the limit is a total green difference of 2. A total of 1 is a duplicate,
    // while reaching 2 is already a new picture.
    const Case cases[] = {
        {"identical", {10, 20, 30, 40}, {10, 20, 30, 40}, 0, true},
        {"quarter", {10, 20, 30, 40}, {11, 20, 30, 40}, 0, true},
        {"exactly half", {10, 20, 30, 40}, {11, 21, 30, 40}, 0, false},
        {"half the other way", {10, 20, 30, 40}, {9, 20, 30, 38}, 0, false},
        {"only red and blue differ", {10, 20, 30, 40}, {10, 20, 30, 40}, 200, true},
    };
    for (const Case& c : cases) {
        unsigned char a[12], b[12];
        for (int i = 0; i < 4; i++) {
            a[3 * i] = 5;
            a[3 * i + 1] = static_cast<unsigned char>(c.green_a[i]);
            a[3 * i + 2] = 5;
            b[3 * i] = static_cast<unsigned char>(5 + c.red_shift);
            b[3 * i + 1] = static_cast<unsigned char>(c.green_b[i]);
            b[3 * i + 2] = static_cast<unsigned char>(5 + c.red_shift);
        }
        EXPECT_EQ(VideoEncoder().verify_image_duplication(a, b, 2, 2), c.duplicate) << c.name;
        // In mode 2 the pictures alone decide, so the answer must match the direct comparison even
        // with 1 as the last argument.
        EXPECT_EQ(VideoEncoder().verify_frame_duplication(a, b, 2, 2, 2, 1), c.duplicate)
            << c.name;
    }
    unsigned char px[3] = {1, 2, 3};
    // A picture without pixels is never a duplicate, not even of itself.
    EXPECT_FALSE(VideoEncoder().verify_image_duplication(px, px, 0, 0));
}

// Sums that do not fit 32 bits still compare right.
TEST(VideoDuplication, LargeSumsAreExact)
{
    // The total is 255 * 4096 * 2100 = 2193408000, past the signed 32-bit limit of 2147483647.
    // Wrapped to a negative number it would fall under the threshold and pass as a duplicate.
    const int w = 4096, h = 2100;  // 255 * w * h > 2^31
    std::vector<unsigned char> a(static_cast<size_t>(w) * h * 3, 0), b(a.size(), 0);
    // Starts at 1 and steps by 3 to touch only the green bytes.
    for (size_t i = 1; i < b.size(); i += 3)
        b[i] = 255;
    EXPECT_FALSE(VideoEncoder().verify_image_duplication(a.data(), b.data(), w, h));
}

TEST(VideoDuplication, DecisionPerMode)
{
    unsigned char a[3] = {0, 0, 0}, b[3] = {0, 200, 0};
    VideoEncoder v;
    // Mode 0 goes by the last argument alone: with 0 the picture continues the capture however
    // different it is, with 1 it starts a new one.
    EXPECT_TRUE(v.verify_frame_duplication(a, b, 0, 1, 1, 0));
    EXPECT_FALSE(v.verify_frame_duplication(a, b, 0, 1, 1, 1));
    // Mode 1 never joins pictures, even identical ones.
    EXPECT_FALSE(v.verify_frame_duplication(a, a, 1, 1, 1, 0));
    EXPECT_FALSE(v.verify_frame_duplication(a, b, 2, 1, 1, 0));
    for (int mode : {0, 1, 2, 7})
        EXPECT_FALSE(v.verify_frame_duplication(nullptr, b, mode, 1, 1, 0)) << mode;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(v.verify_frame_duplication(a, a, 7, 1, 1, 0));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Invalid LOAD_MODE. Check preferences file. 7\n");
}

// --- Files from another encoder ------------------------------------------------

struct PeerFiles : ModeReset {
    // A skip during set-up also keeps the test body from running, so the tests below need no check
    // of their own.
    void SetUp() override
    {
        if (!have_ffmpeg())
            GTEST_SKIP() << "ffmpeg not installed";
    }
    // The arguments go before the output name and so carry both input and output options. A failed
    // run returns an empty string, which each test asserts against before it reads anything.
    std::string make(const std::string& name, const std::string& args)
    {
        const std::string out = dir.file(name);
        const std::string cmd = "ffmpeg -hide_banner -loglevel error -y " + args + " '" + out + "'";
        return run(cmd) == 0 ? out : "";
    }
    TempDir dir;
};

// B-frames reorder pictures: the packet's key mark belongs to another
// picture, the picture's own mark does not. The decoder is drained, so the
// last pictures are there too.
TEST_F(PeerFiles, H264WithBFramesGroupsByThePicturesOwnKeyMark)
{
    // The options fix a key frame at every tenth picture and turn off the extra ones at scene
    // changes, so 40 pictures give four groups of ten.
    const std::string path =
        make("bframes.mp4", "-f lavfi -i testsrc=size=160x120:rate=30 -frames:v 40 "
                            "-c:v libx264 -bf 2 -g 10 -keyint_min 10 -sc_threshold 0 "
                            "-pix_fmt yuv420p");
    ASSERT_FALSE(path.empty());
    const Decoded d = decode_file(path);
    // Confirms that the file is built as intended before the importer is judged by it.
    ASSERT_EQ(key_positions(d), (std::vector<int>{0, 10, 20, 30}));

    List back(imglist_alloc(W, H));
    set_load_mode(0);
    VideoEncoder().mpg_read(back.get(), path.c_str());
    EXPECT_EQ(durations_of(back.get()), (std::vector<int>{10, 10, 10, 10}));
}

TEST_F(PeerFiles, OtherSizesAreReportedAndScaledToTheList)
{
    // Left half red, right half blue.
    const std::string path =
        make("small.avi", "-f lavfi -i color=red:size=160x240:rate=30,pad=320:240:0:0:blue "
                          "-frames:v 3 -c:v mpeg4 -q:v 2");
    ASSERT_FALSE(path.empty());

    // The list is larger than the 320x240 pictures and has another shape, so both directions are
    // stretched by different factors.
    List back(imglist_alloc(720, 480));
    ::testing::internal::CaptureStderr();
    VideoEncoder().avi_read(back.get(), path.c_str(), 0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Input resolution differs from ZIVO defaults -"), std::string::npos) << err;
    EXPECT_NE(err.find("(320, 240) - scaling video\n"), std::string::npos) << err;
    ASSERT_EQ(imglist_getTotalRealFrames(back.get()), 3);
    zivo::Frame* f = back->first->frame;
    ASSERT_EQ(f->GetWidth(), 720);
    ASSERT_EQ(f->GetHeight(), 480);
    // Both samples lie on the middle row, at columns 100 and 620, well clear of the colour
    // boundary at column 360. The wide limits leave room for lossy coding.
    const unsigned char* left = f->GetData() + 3 * (240 * 720 + 100);
    const unsigned char* right = f->GetData() + 3 * (240 * 720 + 620);
    EXPECT_GT(left[0], 200);
    EXPECT_LT(left[2], 60);
    EXPECT_GT(right[2], 200);
    EXPECT_LT(right[0], 60);
}

// The pictures change size in the middle of the stream: the scaler follows.
TEST_F(PeerFiles, SizeChangeMidStreamIsFollowed)
{
    const std::string red = make("red.h264", "-f lavfi -i color=red:size=160x120:rate=30 "
                                              "-frames:v 4 -c:v libx264 -g 4 -pix_fmt yuv420p");
    const std::string blue = make("blue.h264", "-f lavfi -i color=blue:size=320x240:rate=30 "
                                                "-frames:v 4 -c:v libx264 -g 4 -pix_fmt yuv420p");
    ASSERT_FALSE(red.empty());
    ASSERT_FALSE(blue.empty());
    const std::string both = dir.file("both.h264");
    // Raw H.264 streams have no container around them, so joining the bytes gives one stream that
    // changes size after four pictures.
    ASSERT_EQ(run("cat '" + red + "' '" + blue + "' > '" + both + "'"), 0);

    List back(imglist_alloc(W, H));
    set_load_mode(0);
    VideoEncoder().mpg_read(back.get(), both.c_str());
    ASSERT_EQ(durations_of(back.get()), (std::vector<int>{4, 4}));
    for (int i = 0; i < 2; i++) {
        // The bottom right pixel is the last one in the buffer, so it shows whether the picture
        // was filled to its end after the change of size.
        const unsigned char* p = node_at(back.get(), i)->frame->GetData() + 3 * (W * H - 1);
        // Capture 0 must be strong in red, at byte 0, and capture 1 in blue, at byte 2.
        EXPECT_GT(p[i == 0 ? 0 : 2], 200) << "capture " << i;
        EXPECT_LT(p[i == 0 ? 2 : 0], 60) << "capture " << i;
    }
}

TEST_F(PeerFiles, NothingToDecodeLeavesTheListEmpty)
{
    const std::string sound = make("sound.wav", "-f lavfi -i sine=frequency=440 -t 0.2");
    ASSERT_FALSE(sound.empty());
    const std::string text = dir.file("notes.avi");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // import opens it.
    std::ofstream(text) << "not a video at all\n";

    for (const std::string& path : {sound, text, dir.file("missing.avi")}) {
        List back(imglist_alloc(W, H));
        // True does not mean that pictures were found: it is returned even for a missing file. A
        // caller has to look at the list to learn whether anything was loaded.
        EXPECT_TRUE(VideoEncoder().avi_read(back.get(), path.c_str(), 0)) << path;
        EXPECT_EQ(imglist_getTotalFrames(back.get()), 0) << path;
        EXPECT_EQ(back->first, nullptr);
    }
}

TEST_F(PeerFiles, TruncatedFileKeepsWhatCouldBeDecoded)
{
    const std::string full =
        make("full.avi", "-f lavfi -i testsrc=size=160x120:rate=30 -frames:v 30 -c:v mpeg4 "
                         "-g 5 -q:v 3");
    ASSERT_FALSE(full.empty());
    const auto size = std::filesystem::file_size(full);
    const std::string cut = dir.file("cut.avi");
    std::filesystem::copy_file(full, cut);
    // Cutting to 60 percent loses the later pictures and also the index that an AVI keeps at its
    // end.
    std::filesystem::resize_file(cut, size * 6 / 10);

    List back(imglist_alloc(W, H));
    EXPECT_TRUE(VideoEncoder().avi_read(back.get(), cut.c_str(), 0));
    const int frames = imglist_getTotalRealFrames(back.get());
    // More than 5 shows that reading went on past the first group of pictures, and fewer than 30
    // that the cut really took some away.
    EXPECT_GT(frames, 5);
    EXPECT_LT(frames, 30);
    // Every capture that was kept must have a whole frame at the list's width, including the one
    // nearest the cut.
    for (ImgNode* n = back->first; n != nullptr; n = n->next)
        EXPECT_EQ(n->frame->GetWidth(), W);
}

}  // namespace
