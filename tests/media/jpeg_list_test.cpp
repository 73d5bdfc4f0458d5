// Directory import and numbered export of JPEG lists.
#include "media/jpeg_list.h"
#include "media/video_encoder.h"

#include "tests/media/jpeg_test_support.h"
#include "tests/support/file_size_limit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace jpegtest;

namespace {

namespace fs = std::filesystem;

// Distinct colours, told apart after JPEG loss.
Rgb colour(int i)
{
    // The index wraps, so colour(7) is colour(0) again. Any two entries differ by at least 98 in
    // some channel (grey against green: 128 - 30), far more than the tolerance of 20 that
    // colour_index allows, so a picture can match one entry at most. A new colour must keep such a
    // distance.
    static const Rgb table[] = {{230, 30, 30}, {30, 200, 30}, {30, 30, 230}, {220, 220, 30},
                                {30, 220, 220}, {220, 30, 220}, {128, 128, 128}};
    return table[i % 7];
}

// Index into the colour table of a node's picture, or -1.
int colour_index(ImgNode* node)
{
    // One pixel stands for the whole picture, since the test pictures are uniform. It lies a few
    // pixels in from the corner, so a frame must be at least 5 x 5.
    Rgb c = at(node->frame->GetData(), node->frame->GetWidth(), 4, 4);
    for (int i = 0; i < 7; ++i)
        if (near(c, colour(i), 20))
            return i;
    return -1;
}

// Gives one entry per node, whatever its duration, so comparing the result with a literal checks
// both the order and the number of captures.
std::vector<int> colours_in_order(ImgList* list)
{
    std::vector<int> seen;
    for (ImgNode* n = list->first; n != nullptr; n = n->next)
        seen.push_back(colour_index(n));
    return seen;
}

// Each test gets its own scratch directory and its own empty 32 x 24 list, the size of most
// pictures written here. Tests that need another size, or a second list to read back into,
// allocate that one and dispose of it themselves.
class JpegList : public ::testing::Test {
protected:
    void SetUp() override { list = imglist_alloc(32, 24); }
    // GoogleTest runs this after a failed ASSERT as well, so the list is released on every way out
    // of a test.
    void TearDown() override { imglist_dispose(list); }

    // The result tells whether the path could be read as a directory: the tests below expect 1
    // even when a picture in it is damaged, and 0 for a plain file or a missing path.
    int import(const std::string& path) { return VideoEncoder().jpg_read(list, path.c_str(), 0); }

    TempDir dir;
    ImgList* list = nullptr;
};

TEST_F(JpegList, ImportsJpgNamesInCaseAndNumberOrder)
{
    // name -> colour; the expected order is A.JPG, b.jpg, frame9.jpg, frame10.jpg.
    write_solid(dir.file("b.jpg"), 32, 24, colour(1));
    // The files are written out of order, and the four that count get colours 0 to 3 by their
    // expected place. The colours read back therefore spell out the import order.
    write_solid(dir.file("A.JPG"), 32, 24, colour(0));
    // The mixed-case extension is expected to be left out, as is the .txt file below, although
    // both hold valid JPEG data. Both have colour 6, so a wrong import would show as a 6 in the
    // list.
    write_solid(dir.file("c.Jpg"), 32, 24, colour(6));
    // Plain character order would put frame10 before frame9, because '1' sorts before '9'. Colours
    // 2 and 3 check that the digits are compared as a number.
    write_solid(dir.file("frame10.jpg"), 32, 24, colour(3));
    write_solid(dir.file("frame9.jpg"), 32, 24, colour(2));
    write_solid(dir.file("notes.txt"), 32, 24, colour(6));
    fs::create_directory(dir.file("sub.jpg"));  // a directory is not a picture

    EXPECT_EQ(import(dir.path()), 1);
    EXPECT_EQ(colours_in_order(list), (std::vector<int>{0, 1, 2, 3}));
    // Four captures of duration 1 each add up to 4 real frames.
    EXPECT_EQ(imglist_getTotalRealFrames(list), 4);
    EXPECT_EQ(list->current->fnum, 4) << "the last picture is current";
    for (ImgNode* n = list->first; n != nullptr; n = n->next) {
        EXPECT_EQ(n->duration, 1);
        EXPECT_EQ(n->frame_time, 3);
    }
}

TEST_F(JpegList, AddsAfterTheCurrentCaptureWithoutClearing)
{
    write_solid(dir.file("a.jpg"), 32, 24, colour(4));
    // The list starts with one capture of duration 5. The import then adds one of duration 1,
    // hence 2 captures but 5 + 1 = 6 real frames below.
    imglist_insert(list, imgnode_alloc(new zivo::Frame(32, 24), 3, 5));
    import(dir.path());
    EXPECT_EQ(imglist_getTotalFrames(list), 2);
    EXPECT_EQ(imglist_getTotalRealFrames(list), 6);
    // Colour 4 is the imported picture, so the current position has moved on to it from the
    // capture that was there before.
    EXPECT_EQ(colour_index(list->current), 4);
}

TEST_F(JpegList, DamagedFilesAreSkippedAndTheRestLoads)
{
    write_solid(dir.file("1.jpg"), 32, 24, colour(0));
    // The first two bytes are the JPEG start marker, so a check of these alone would accept the
    // file. The decoder has to fail on what follows.
    write_bytes(dir.file("2.jpg"), "\xff\xd8 not really");
    // This picture is made larger than the others so that half of its bytes still hold the headers
    // and some image data. The same name is then overwritten with that half.
    const std::string whole = [&] {
        write_solid(dir.file("3.jpg"), 320, 240, colour(2));
        return read_bytes(dir.file("3.jpg"));
    }();
    write_bytes(dir.file("3.jpg"), whole.substr(0, whole.size() / 2));  // truncated: still read
    write_solid(dir.file("4.jpg"), 32, 24, colour(3));

    testing::internal::CaptureStderr();
    EXPECT_EQ(import(dir.path()), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    // Files 1, 3 and 4 count; only 2.jpg is dropped. The current capture has the colour of 4.jpg,
    // which shows that the import went on past the damaged file.
    EXPECT_EQ(imglist_getTotalFrames(list), 3);
    EXPECT_EQ(colour_index(list->first), 0);
    EXPECT_EQ(colour_index(list->current), 3);
    EXPECT_NE(err.find("read_JPEG_file: " + dir.file("2.jpg") + ": "), std::string::npos) << err;
}

TEST_F(JpegList, TrailingSlashMakesNoDifference)
{
    // The paths show in the report about an unreadable file.
    write_bytes(dir.file("bad.jpg"), "x");
    for (const std::string& given : {dir.path(), dir.path() + "/"}) {
        SCOPED_TRACE(given);
        testing::internal::CaptureStderr();
        // The one file here cannot be decoded, yet the result is 1, since the directory itself was
        // read.
        EXPECT_EQ(import(given), 1);
        const std::string err = testing::internal::GetCapturedStderr();
        // rfind with position 0 can match only at the start, so this is a prefix test. A path
        // joined carelessly would read "//bad.jpg" in the second round and fail it.
        EXPECT_EQ(err.rfind("read_JPEG_file: " + dir.path() + "/bad.jpg: ", 0), 0u) << err;
    }
}

TEST_F(JpegList, NotADirectory)
{
    write_solid(dir.file("one.jpg"), 32, 24, colour(0));
    // An existing file that is no directory and a path that does not exist must give the same
    // result and the same message, which goes to stdout, unlike the reports about single pictures.
    for (const std::string& path : {dir.file("one.jpg"), dir.file("missing")}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(import(path), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: jpg_read not reading a directory.\n");
    }
    EXPECT_EQ(imglist_getTotalFrames(list), 0);
}

TEST_F(JpegList, ExportWritesOneNumberedFilePerCapture)
{
    for (int i = 0; i < 3; ++i) {
        zivo::Frame* f = new zivo::Frame(32, 24);
        std::vector<unsigned char> rgb = paint(32, 24, [i](int, int) { return colour(i); });
        f->StoreRGB(rgb.data());
        // The middle capture lasts 5 frames and the others 1, so an export that repeated a capture
        // for its duration would write 7 files instead of 3.
        imglist_insert(list, imgnode_alloc(f, 3, i == 1 ? 5 : 1));
    }
    // Inserting leaves the last capture current. Going back to the first one gives the check after
    // the export a known position to compare with.
    imglist_rew(list);
    const std::string base = dir.file("anim");
    EXPECT_EQ(VideoEncoder().jpg_write(list, base.c_str(), 75), 1);
    EXPECT_EQ(list->current, list->first) << "export does not move the current capture";

    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    // directory_iterator gives entries in no specified order, so the names are sorted before they
    // are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"anim_00001.jpg", "anim_00002.jpg", "anim_00003.jpg"}));

    // Reads back in order, each capture once whatever its duration.
    ImgList* back = imglist_alloc(32, 24);
    EXPECT_EQ(VideoEncoder().jpg_read(back, dir.path().c_str(), 0), 1);
    EXPECT_EQ(colours_in_order(back), (std::vector<int>{0, 1, 2}));
    // The sum is 3 and not 7: the duration of 5 is not carried by the files, and each picture
    // comes back with duration 1.
    EXPECT_EQ(imglist_getTotalRealFrames(back), 3);
    imglist_dispose(back);
}

TEST_F(JpegList, ExportOfAnEmptyListWritesNothing)
{
    // Having nothing to export counts as success.
    EXPECT_EQ(VideoEncoder().jpg_write(list, dir.file("anim").c_str(), 75), 1);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(JpegList, ExportStopsAtAFileItCannotWriteAndFails)
{
    for (int i = 0; i < 2; ++i)
        imglist_insert(list, imgnode_alloc(new zivo::Frame(32, 24), 3, 1));
    // The directory "gone" is not created, so the first open fails. Comparing the complete stderr
    // text also proves the stop: going on to the second capture would add a line about _00002.jpg.
    const std::string base = dir.file("gone/anim");
    testing::internal::CaptureStderr();
    EXPECT_EQ(VideoEncoder().jpg_write(list, base.c_str(), 75), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "can't open " + base + "_00001.jpg\n");
}

// The list is replaced only by a complete new one: a write that fails part
// way (here at a file size limit, as on a full disk) leaves every old file
// as it was, the one already written anew included, and no temporary file.
TEST_F(JpegList, ExportFailingPartWayKeepsTheOldFile)
{
    zivo::Frame* plain = new zivo::Frame(64, 48);
    std::vector<unsigned char> grey = paint(64, 48, [](int, int) { return colour(6); });
    plain->StoreRGB(grey.data());
    zivo::Frame* busy = new zivo::Frame(64, 48);
    // Red jumps by 37 per column and green by 91 per row, wrapping at 256: in row 0, red runs 0,
    // 37, 74 and is back at 3 for x = 7. Such detail compresses badly, which makes this file much
    // larger than the uniform one.
    std::vector<unsigned char> noise =
        paint(64, 48, [](int x, int y) { return Rgb{(x * 37) & 255, (y * 91) & 255, (x * y) & 255}; });
    busy->StoreRGB(noise.data());
    // These pictures are 64 x 48, so the fixture's 32 x 24 list is not used.
    ImgList* two = imglist_alloc(64, 48);
    imglist_insert(two, imgnode_alloc(plain, 3, 1));
    imglist_insert(two, imgnode_alloc(busy, 3, 1));
    const std::string base = dir.file("anim");
    // The old contents are plain text that no encoder would produce, so any replacement, even a
    // partial one, shows when they are read back.
    write_bytes(base + "_00001.jpg", "old first");
    write_bytes(base + "_00002.jpg", "old second");

    int result;
    std::string err;
    {
        // The block bounds the lifetime of the limit, so the checks after it run without it. That
        // is why result and err are declared outside.
        testsupport::FileSizeLimit limit(2048);  // the plain picture fits, the noise does not
        testing::internal::CaptureStderr();
        result = VideoEncoder().jpg_write(two, base.c_str(), 90);
        err = testing::internal::GetCapturedStderr();
    }
    imglist_dispose(two);
    EXPECT_EQ(result, 0);
    EXPECT_NE(err.find(base + "_00002.jpg"), std::string::npos) << err;
    EXPECT_EQ(read_bytes(base + "_00001.jpg"), "old first");
    EXPECT_EQ(read_bytes(base + "_00002.jpg"), "old second");
    // The exact listing catches any extra file left in the directory.
    EXPECT_EQ(testsupport::entries_of(dir.path()),
              (std::vector<std::string>{"anim_00001.jpg", "anim_00002.jpg"}));
}

// A FIFO with a picture's name would block the import for ever: only
// regular files are opened, the others are skipped with a notice.
TEST_F(JpegList, ImportSkipsWhatIsNotARegularFile)
{
    write_solid(dir.file("1.jpg"), 32, 24, colour(0));
    const std::string fifo = dir.file("2.jpg");
    // This must be an ASSERT, and must come before the thread starts: returning from the test
    // while the thread is still joinable would end the program through std::terminate. For the
    // same reason the checks up to join are EXPECTs.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    write_solid(dir.file("3.jpg"), 32, 24, colour(2));

    // Should the import block on the FIFO, a writer comes along after a
    // while to release it, and the test fails instead of hanging.
    std::atomic<bool> done{false}, released{false};
    std::thread watchdog([&] {
        // Waits up to 300 x 100 ms, about 30 s, and looks at done between naps, so a normal run
        // ends within about a tenth of a second after the import.
        for (int i = 0; i < 300 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!done) {
            released = true;
            // Opening the write end lets a reader blocked in open continue, and closing it at once
            // gives that reader an end of file.
            const int fd = open(fifo.c_str(), O_WRONLY);
            if (fd >= 0)
                close(fd);
        }
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(import(dir.path()), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    // Must be set before join, or join would wait out the full 30 s and the watchdog would report
    // a block that did not happen.
    done = true;
    watchdog.join();

    EXPECT_FALSE(released) << "the import waited on the FIFO";
    EXPECT_EQ(colours_in_order(list), (std::vector<int>{0, 2}));
    EXPECT_EQ(err, "jpg_read: " + fifo + " is not a regular file: skipped\n");
}

TEST(JpegListNames, NumbersPadToFiveDigitsAndGrowBeyond)
{
    // Five digits are a minimum width, not a limit: 1 becomes 00001, while 100000 keeps its six
    // digits and is neither cut nor wrapped.
    EXPECT_EQ(jpeg_list_file_name("/tmp/anim", 1), "/tmp/anim_00001.jpg");
    EXPECT_EQ(jpeg_list_file_name("/tmp/anim", 99999), "/tmp/anim_99999.jpg");
    EXPECT_EQ(jpeg_list_file_name("/tmp/anim", 100000), "/tmp/anim_100000.jpg");
    const std::string long_base(1000, 'x');
    EXPECT_EQ(jpeg_list_file_name(long_base.c_str(), 7), long_base + "_00007.jpg");
}

TEST_F(JpegList, PathsLongerThanAnyFixedBufferWork)
{
    // Nested directories give a path of more than 400 characters.
    std::string deep = dir.path();
    // Adds four names of 100 letters, "aaa..." to "ddd...", each with a slash: 404 characters.
    // Single names stay short because file systems commonly limit one name to 255 bytes.
    for (int i = 0; i < 4; ++i)
        deep += "/" + std::string(100, static_cast<char>('a' + i));
    fs::create_directories(deep);
    std::vector<unsigned char> rgb = paint(32, 24, [](int, int) { return colour(5); });
    zivo::Frame* f = new zivo::Frame(32, 24);
    f->StoreRGB(rgb.data());
    imglist_insert(list, imgnode_alloc(f, 3, 1));

    // The file name is 200 letters plus "_00001.jpg", 210 in all, so the full path passes 600
    // characters.
    EXPECT_EQ(VideoEncoder().jpg_write(list, (deep + "/" + std::string(200, 'n')).c_str(), 75), 1);
    ImgList* back = imglist_alloc(32, 24);
    EXPECT_EQ(VideoEncoder().jpg_read(back, deep.c_str(), 0), 1);
    EXPECT_EQ(colours_in_order(back), std::vector<int>{5});
    imglist_dispose(back);
}

}  // namespace
