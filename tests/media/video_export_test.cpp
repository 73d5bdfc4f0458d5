// Video export: what the written files hold, checked by decoding them.
#include "media/video_export_stream.h"
#include "tests/media/video_test_support.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/recording_hooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace videotest;

namespace {

// Small pictures keep the many encodes quick. One RGB picture is W * H * 3 = 57600 bytes, the
// length the comparisons below use.
const int W = 160;
const int H = 120;
// Compared as a whole with the recorded messages, so a change of wording in the export has to be
// made here too.
const char kCannotWrite[] = "AV_WRITE: could not write to file";

// A file that cannot be opened reads as empty, so two missing files would compare equal; the tests
// assert that the writes succeeded first.
std::string read_all(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct ExportKeys : ::testing::TestWithParam<const char*> {};

// Intra pictures exactly at the first real frame of every capture, none
// elsewhere, and every real frame written (the encoder is drained).
TEST_P(ExportKeys, IntraPictureAtTheFirstRealFrameOfEachCapture)
{
    TempDir dir;
    const std::string path = dir.file(std::string("take") + GetParam());
    // The captures start at the running sums of the durations before them: 0, 3, 3 + 1 = 4 and 4 +
    // 5 = 9, with 11 real frames in all.
    List list = make_list(W, H, {3, 1, 5, 2});
    ASSERT_TRUE(VideoEncoder().mpg_write(list.get(), path.c_str(), 0, 0));

    const Decoded d = decode_file(path, true);
    ASSERT_TRUE(d.opened);
    // There is one key mark per decoded picture, so this counts pictures. It must hold before the
    // indexing below.
    ASSERT_EQ(d.keys.size(), 11u);
    EXPECT_EQ(key_positions(d), (std::vector<int>{0, 3, 4, 9}));
    // The key mark and the picture type are separate facts about a decoded picture, so both are
    // checked.
    for (int k : {0, 3, 4, 9})
        EXPECT_EQ(d.types[static_cast<size_t>(k)], AV_PICTURE_TYPE_I) << k;
    EXPECT_EQ(d.width, W);
    EXPECT_EQ(d.height, H);
    // The last picture, held back by encoders with a delay, is the last capture.
    EXPECT_LT(mean_abs_diff(d.rgb.back().data(), node_at(list.get(), 3)->frame->GetData(),
                            W * H * 3),
              8.0);
}

INSTANTIATE_TEST_SUITE_P(Containers, ExportKeys,
                         ::testing::Values(".avi", ".AVI", ".mpg", ".ts", ".mp4"),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // dot is skipped. The upper-case extension gets a suffix, giving
                             // "avi" and "AVI_upper", which differ in more than case.
                             return std::string(info.param + 1) +
                                    (info.param[1] == 'A' ? "_upper" : "");
                         });

TEST(VideoExport, ContainerAndCodecFollowTheName)
{
    struct Case {
        const char* name;
        // One demuxer serves the whole MP4 and QuickTime family, and its name is the full
        // comma-separated list.
        const char* format;  // as the demuxer names it
        AVCodecID codec;
    };
    const Case cases[] = {
        {"a.avi", "avi", AV_CODEC_ID_MPEG4},
        {"a.mpg", "mpeg", AV_CODEC_ID_MPEG1VIDEO},
        {"a.mp4", "mov,mp4,m4a,3gp,3g2,mj2", AV_CODEC_ID_H264},
    };
    TempDir dir;
    List list = make_list(W, H, {2});
    for (const Case& c : cases) {
        const std::string path = dir.file(c.name);
        ASSERT_TRUE(VideoEncoder().mpg_write(list.get(), path.c_str(), 0, 0)) << c.name;
        AVFormatContext* fmt = nullptr;
        ASSERT_EQ(avformat_open_input(&fmt, path.c_str(), nullptr, nullptr), 0) << c.name;
        // Some containers, MPEG among them, do not describe their streams fully in a header, so
        // packets have to be read before the stream count and codec can be relied on.
        ASSERT_GE(avformat_find_stream_info(fmt, nullptr), 0);
        EXPECT_STREQ(fmt->iformat->name, c.format);
        // Exactly one stream also means that the export adds no sound track.
        ASSERT_EQ(fmt->nb_streams, 1u);
        EXPECT_EQ(fmt->streams[0]->codecpar->codec_id, c.codec) << c.name;
        avformat_close_input(&fmt);
    }
}

// A take at 12 or 15 real frames a second: every container writes its
// frames at that rate, the time base following it, and they are all there.
TEST(VideoExport, FramesAtTheRateSet)
{
    TempDir dir;
    // The durations add up to 3 + 5 + 4 = 12, the number of pictures expected at every rate.
    List list = make_list(W, H, {3, 5, 4});
    for (int rate : {12, 15, 24}) {
        // The rate is not held by one VideoEncoder: it applies to each one created below until it
        // is set again.
        set_video_export_rate(rate);
        for (const char* name : {"a.avi", "a.mpg", "a.mp4", "a.mov", "a.mkv"}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(rate));
            const std::string path = dir.file(name);
            // The same names come round for every rate, so the earlier file goes first and cannot
            // be taken for the new one.
            std::remove(path.c_str());
            ASSERT_TRUE(VideoEncoder().mpg_write(list.get(), path.c_str(), 0, 0));
            AVFormatContext* fmt = nullptr;
            ASSERT_EQ(avformat_open_input(&fmt, path.c_str(), nullptr, nullptr), 0);
            ASSERT_GE(avformat_find_stream_info(fmt, nullptr), 0);
            const AVRational r = fmt->streams[0]->r_frame_rate;
            EXPECT_EQ(r.num, rate);
            EXPECT_EQ(r.den, 1);
            avformat_close_input(&fmt);
            EXPECT_EQ(decode_file(path).keys.size(), 12u);
        }
    }
    // Puts back 30 real frames a second for the tests that follow in the same process.
    set_video_export_rate(30);
}

TEST(VideoExport, UnknownExtensionFallsBackToMpeg)
{
    TempDir dir;
    const std::string path = dir.file("take.xyz");
    List list = make_list(W, H, {2, 1});
    ::testing::internal::CaptureStdout();
    // Held in a variable so that the capture of standard output is ended before an assertion can
    // leave the test.
    const bool ok = VideoEncoder().mpg_write(list.get(), path.c_str(), 0, 0);
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ok);
    EXPECT_EQ(out, "Could not deduce output format from file extension: using MPEG.\n");
    const Decoded d = decode_file(path);
    EXPECT_EQ(d.format, "mpeg");
    // Captures of 2 and 1 start at real frames 0 and 2.
    EXPECT_EQ(key_positions(d), (std::vector<int>{0, 2}));
}

// Refused before anything is made: a missing directory, and containers
// that hold no pictures.
TEST(VideoExport, UnwritableOrSoundOnlyNamesAreRefused)
{
    TempDir dir;
    List list = make_list(W, H, {1});
    for (const std::string& path : {dir.file("missing/take.avi"), dir.file("take.wav"),
                                    dir.file("take.mp3"), dir.file("take.flac")}) {
        // Clears the messages of the previous name, so the comparison below proves that this name
        // caused exactly one.
        hooks::reset();
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(VideoEncoder().mpg_write(list.get(), path.c_str(), 0, 0)) << path;
        // The fallback notice must not appear: these names are refused, not turned into MPEG.
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(hooks::record().messages, std::vector<std::string>{kCannotWrite}) << path;
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    }
    // Also rules out leftovers under other names, such as a temporary file or the missing
    // directory having been created.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(VideoExport, EmptyListGivesHeaderAndTrailerOnly)
{
    TempDir dir;
    List empty(imglist_alloc(W, H));
    // Durations of zero and below add no real frames, so a list that has only such captures must
    // export like one with none.
    List skipped = make_list(W, H, {0, -3});
    for (ImgList* list : {empty.get(), skipped.get()}) {
        const std::string path = dir.file("empty.avi");
        std::filesystem::remove(path);
        ASSERT_TRUE(VideoEncoder().mpg_write(list, path.c_str(), 0, 0));
        const Decoded d = decode_file(path);
        // The file must still open as a valid AVI; it just has no pictures in it.
        EXPECT_TRUE(d.opened);
        EXPECT_EQ(d.format, "avi");
        EXPECT_TRUE(d.keys.empty());
    }
}

// Failures after the file test end the export with false; the process and
// the animation it holds live on.
TEST(VideoExport, EncoderAndWriterFailuresReturnFalse)
{
    TempDir dir;
    List list = make_list(W, H, {3, 2});

    ::testing::internal::CaptureStderr();
    // H.261 allows only 176x144 and 352x288, so its encoder refuses to open at 160x120.
    EXPECT_FALSE(VideoEncoder().mpg_write(list.get(), dir.file("take.h261").c_str(), 0, 0));
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("could not open codec\n"), std::string::npos) << err;

    // Every write to /dev/full fails.
    List big = make_list(720, 480, {30});
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // This name has no extension, so the export falls back to MPEG and prints its notice, which is
    // why standard output is captured and dropped. Thirty large pictures give enough data for
    // writes to fail while pictures are still being written.
    EXPECT_FALSE(VideoEncoder().mpg_write(big.get(), "/dev/full", 0, 0));
    err = ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    EXPECT_NE(err.find("Error while writing video frame\n"), std::string::npos) << err;

    // The source list still has its 3 + 2 real frames after both failures.
    EXPECT_EQ(imglist_getTotalRealFrames(list.get()), 5);
}

// An export over an existing file that fails part way (here at a file size
// limit, as on a full disk) reports failure and leaves the old file as it
// was, with no temporary file behind; one that succeeds replaces it.
TEST(VideoExport, FailingPartWayKeepsTheOldFile)
{
    TempDir dir;
    List list = make_list(W, H, {3, 2, 4});
    const std::string whole = dir.file("whole.avi"), take = dir.file("take.avi");
    ASSERT_TRUE(VideoEncoder().mpg_write(list.get(), whole.c_str(), 0, 0));
    // Filler that no export could produce, so any byte written over the old file shows up in the
    // comparison.
    const std::string old(200000, 'o');
    std::ofstream(take, std::ios::binary) << old;

    // Declared outside the block so that the size limit is gone before the results are checked and
    // any failure is reported.
    bool written;
    std::string err;
    {
        // Half the size of a complete export lets writing begin but never finish.
        testsupport::FileSizeLimit limit(std::filesystem::file_size(whole) / 2);
        ::testing::internal::CaptureStderr();
        written = VideoEncoder().mpg_write(list.get(), take.c_str(), 0, 0);
        err = ::testing::internal::GetCapturedStderr();
    }
    EXPECT_FALSE(written);
    EXPECT_NE(err.find("File too large"), std::string::npos) << err;
    EXPECT_EQ(read_all(take), old);
    EXPECT_EQ(testsupport::entries_of(dir.path()), (std::vector<std::string>{"take.avi", "whole.avi"}));

    ASSERT_TRUE(VideoEncoder().mpg_write(list.get(), take.c_str(), 0, 0));
    // The same list gives the same bytes each time, so the replacement can be compared with the
    // first export directly.
    EXPECT_EQ(read_all(take), read_all(whole));
    EXPECT_EQ(testsupport::entries_of(dir.path()), (std::vector<std::string>{"take.avi", "whole.avi"}));
}

TEST(VideoExport, AviWriteIgnoresItsMiddleArguments)
{
    TempDir dir;
    List list = make_list(W, H, {2, 1});
    std::string a = dir.file("a.avi"), b = dir.file("b.avi");
    ASSERT_TRUE(VideoEncoder().avi_write(&a[0], list.get(), 0, 10000, 10000, false, false, 0, 0));
    // The six arguments after the list differ from the call above, some of them absurdly; only the
    // last one is the same. The files must still match byte for byte.
    ASSERT_TRUE(VideoEncoder().avi_write(&b[0], list.get(), 7, -1, 1LL << 40, true, true, -5, 0));
    EXPECT_EQ(read_all(a), read_all(b));
}

TEST(VideoExport, OtherRequestedSizesScaleTheWholePicture)
{
    TempDir dir;
    List list(imglist_alloc(W, H));
    auto* frame = new zivo::Frame(W, H);
    unsigned char* p = frame->GetData();
    for (int i = 0; i < W * H; i++) {  // left half red, right half blue
        const bool left = (i % W) < W / 2;
        p[3 * i] = left ? 230 : 10;
        p[3 * i + 1] = 10;
        p[3 * i + 2] = left ? 10 : 230;
    }
    imglist_insert(list.get(), imgnode_alloc(frame, 3, 1));
    // One size is half the list's and the other double, so scaling is tried in both directions.
    for (auto size : {std::pair<int, int>{80, 60}, std::pair<int, int>{320, 240}}) {
        const std::string path = dir.file("sized.avi");
        std::filesystem::remove(path);
        ASSERT_TRUE(VideoEncoder().mpg_write(list.get(), path.c_str(), size.first, size.second));
        const Decoded d = decode_file(path, true);
        ASSERT_EQ(d.rgb.size(), 1u);
        ASSERT_EQ(d.width, size.first);
        // Start of the middle row, three bytes a pixel: for 80x60 that is byte 3 * 30 * 80 = 7200.
        const unsigned char* row = d.rgb[0].data() + 3 * (size.second / 2) * size.first;
        const unsigned char* right = row + 3 * (size.first - 4);
        EXPECT_GT(row[3 * 4], 180);
        // Tells scaling from cropping: at 80x60 a crop from the left would hold only the red half,
        // so its right edge would not be blue.
        EXPECT_GT(right[2], 180) << "the right edge is the picture's right edge";
    }
}

// --- The stream helpers directly -----------------------------------------------

struct OutputFile {
    // Leaves oc null when no context could be made for the name, which the tests check before
    // using it.
    explicit OutputFile(const std::string& path)
    {
        avformat_alloc_output_context2(&oc, nullptr, nullptr, path.c_str());
        if (oc != nullptr)
            avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE);
    }
    // The I/O handle is a member of the context, so it must be closed before the context is freed.
    ~OutputFile()
    {
        if (oc != nullptr) {
            avio_closep(&oc->pb);
            avformat_free_context(oc);
        }
    }
    AVFormatContext* oc = nullptr;
};

// Late real frames are converted like early ones.
TEST(VideoExportStream, EveryIndexTakesItsOwnPicture)
{
    TempDir dir;
    const std::string path = dir.file("late.mkv");
    std::vector<unsigned char> a(W * H * 3), b(W * H * 3);
    paint(a.data(), W, H, 0);
    paint(b.data(), W, H, 1);
    {
        OutputFile out(path);
        ASSERT_NE(out.oc, nullptr);
        // The helpers need this order: add the stream, open its encoder, write the header, then
        // the frames, then flush, trailer and close.
        AVStream* st = add_video_stream(out.oc, AV_CODEC_ID_MPEG4, W, H);
        ASSERT_NE(st, nullptr);
        ASSERT_TRUE(open_video(out.oc, st));
        ASSERT_EQ(avformat_write_header(out.oc, nullptr), 0);
        EXPECT_TRUE(write_video_frame(out.oc, st, 999999, a.data(), 1, W, H));
        EXPECT_TRUE(write_video_frame(out.oc, st, 1000000, b.data(), 1, W, H));
        // Pictures still held by the encoder must reach the file before the trailer ends it.
        EXPECT_TRUE(flush_video(out.oc, st));
        EXPECT_EQ(av_write_trailer(out.oc), 0);
        close_video(out.oc, st);
    }
    const Decoded d = decode_file(path, true);
    ASSERT_EQ(d.rgb.size(), 2u);
    // The second picture is compared with its own source, so a conversion that left the first
    // picture in place would show.
    EXPECT_LT(mean_abs_diff(d.rgb[1].data(), b.data(), b.size()), 8.0);
}

// The sound helpers write the rising tone they promise.
TEST(VideoExportStream, SoundHelpersWriteTheTone)
{
    TempDir dir;
    const std::string path = dir.file("tone.wav");
    {
        // The inner block ends the life of the output file, closing it before it is read back.
        OutputFile out(path);
        ASSERT_NE(out.oc, nullptr);
        AVStream* st = add_audio_stream(out.oc, AV_CODEC_ID_PCM_S16LE);
        ASSERT_NE(st, nullptr);
        ASSERT_TRUE(open_audio(out.oc, st));
        ASSERT_EQ(avformat_write_header(out.oc, nullptr), 0);
        EXPECT_TRUE(write_audio_frame(out.oc, st));
        EXPECT_TRUE(write_audio_frame(out.oc, st));
        EXPECT_TRUE(flush_audio(out.oc, st));
        EXPECT_EQ(av_write_trailer(out.oc), 0);
        close_audio(out.oc, st);
    }
    const std::string data = read_all(path);
    // Sample data starts 8 bytes after this mark: four for the name itself and four for the length
    // of the chunk.
    const size_t chunk = data.find("data");
    ASSERT_NE(chunk, std::string::npos);
    // Two frames of 10000 / 2 channels / 2 bytes = 2500 samples, 4 bytes each.
    const size_t samples = (data.size() - chunk - 8) / 4;
    ASSERT_EQ(samples, 5000u);
    const auto* s = reinterpret_cast<const int16_t*>(data.data() + chunk + 8);
    // The tone starts at 110 Hz and rises by 110 Hz each second, since the phase step grows by
    // 1/44100 of its first value at every sample.
    double t = 0, step = 2 * M_PI * 110.0 / 44100, growth = step / 44100;
    for (size_t i = 0; i < samples; i++) {
        // The cast cuts towards zero, and the comparison is exact: sample 1 is sin(0.01567) *
        // 10000 = 156.7, stored as 156.
        const int16_t expect = static_cast<int16_t>(std::sin(t) * 10000);
        ASSERT_EQ(s[2 * i], expect) << i;
        ASSERT_EQ(s[2 * i + 1], expect) << i;
        // The phase moves before the step grows, so sample 1 still uses the first step. Swapping
        // the two lines would shift the tone away from the one written.
        t += step;
        step += growth;
    }
}

}  // namespace
