// Single JPEG pictures: scaled and centred decoding, cropping, colour
// spaces, damaged files, writing, and loading one picture as a capture.
#include "media/jpeg_file.h"

#include "tests/media/jpeg_test_support.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/recording_hooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>

using namespace jpegtest;

namespace {

// read_JPEG_file hands its buffer to the caller, and these tests release it with std::free. A
// default unique_ptr would call delete on it, which must not be mixed with malloc'd memory.
struct FreeDeleter {
    void operator()(unsigned char* p) const { std::free(p); }
};
using Pixels = std::unique_ptr<unsigned char, FreeDeleter>;

// No channel is below 40, so quadrant pixels stay clear of the black border. Any two of the
// colours differ by at least 160 in some channel, far beyond the tolerances of 20 to 25 used
// below, so swapped quadrants cannot pass.
const Rgb kRed{220, 40, 40}, kGreen{40, 200, 40}, kBlue{40, 40, 220}, kYellow{220, 220, 40};

// Four coloured quadrants show position, orientation and mirroring at once.
Painter quadrants(int width, int height)
{
    // The sizes are captured by value because the painter is called after quadrants() has
    // returned. With an odd size the right or lower part gets the extra line: 101 columns split
    // into 50 and 51.
    return [=](int x, int y) {
        bool right = x >= width / 2, bottom = y >= height / 2;
        return bottom ? (right ? kYellow : kBlue) : (right ? kGreen : kRed);
    };
}

// Counts nonzero channel bytes, up to three per pixel, whose pixel lies outside `b`. The box is
// half open: x runs from b.x to b.x + b.w - 1. A channel value of 1 already counts, so a result of
// 0 means an exactly black border.
long bytes_outside(const unsigned char* rgb, int width, int height, Box b)
{
    long count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h)
                continue;
            Rgb c = at(rgb, width, x, y);
            count += (c.r != 0) + (c.g != 0) + (c.b != 0);
        }
    return count;
}

// Shared by the cropping and the fitting suite, which may expect different boxes for the same
// picture: 2600 x 1950 lands in 325 x 244 in one and fills the target in the other.
struct PlacementCase {
    int iw, ih;  // picture
    Box expected;  // where it lands in a 640 x 480 target
};

// GoogleTest finds this by argument-dependent lookup and prints the picture size with a failing
// case; without it the parameter would be shown as raw bytes.
void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.iw << "x" << c.ih;
}

// A 640 x 480 result holds the quadrants exactly in `expected`, on black.
void expect_quadrants_in(const unsigned char* rgb, Box expected)
{
    Box b = lit_box(rgb, 640, 480);
    EXPECT_EQ(b.x, expected.x);
    EXPECT_EQ(b.y, expected.y);
    EXPECT_EQ(b.w, expected.w);
    EXPECT_EQ(b.h, expected.h);
    EXPECT_EQ(bytes_outside(rgb, 640, 480, b), 0) << "border must stay black";

    // A quarter in from each side of the box is about the middle of a quadrant, away from the blur
    // where colours meet. A full 640 x 480 box is sampled at columns 160 and 479 and rows 120 and
    // 359; a box 13 high still steps 3 rows in.
    const int qx = b.w / 4, qy = b.h / 4;
    EXPECT_TRUE(near(at(rgb, 640, b.x + qx, b.y + qy), kRed, 20));
    EXPECT_TRUE(near(at(rgb, 640, b.x + b.w - 1 - qx, b.y + qy), kGreen, 20));
    EXPECT_TRUE(near(at(rgb, 640, b.x + qx, b.y + b.h - 1 - qy), kBlue, 20));
    EXPECT_TRUE(near(at(rgb, 640, b.x + b.w - 1 - qx, b.y + b.h - 1 - qy), kYellow, 20));
}

class JpegPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(JpegPlacement, ScaledCentredOrCroppedWithinTheTarget)
{
    const PlacementCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("pic.jpg");
    write_rgb(path, c.iw, c.ih, quadrants(c.iw, c.ih));

    // The target size is passed, but the returned buffer carries no size of its own, so the checks
    // rely on it being 640 x 480 with three bytes per pixel.
    Pixels rgb(read_JPEG_file(path.c_str(), 640, 480));
    ASSERT_TRUE(rgb);
    expect_quadrants_in(rgb.get(), c.expected);
}

// Expected boxes follow from the reduced size, rounded up, and halved margins, rounded down. 2600
// x 1950 at 1/8 is 325 x 244, so x = (640 - 325) / 2 = 157 and y = (480 - 244) / 2 = 118. 6000 x
// 100 at 1/8 is 750 x 13: the width is cropped to 640 and y = (480 - 13) / 2 = 233.
INSTANTIATE_TEST_SUITE_P(
    Sizes, JpegPlacement,
    ::testing::Values(PlacementCase{640, 480, {0, 0, 640, 480}},        // 1/1, exact fit
                      PlacementCase{1280, 960, {0, 0, 640, 480}},       // 1/2
                      PlacementCase{2560, 1920, {0, 0, 640, 480}},      // 1/4
                      PlacementCase{2600, 1950, {157, 118, 325, 244}},  // 1/8, rounded up
                      PlacementCase{320, 240, {160, 120, 320, 240}},    // smaller: centred
                      PlacementCase{101, 51, {269, 214, 101, 51}},      // odd margins
                      PlacementCase{1281, 961, {0, 0, 640, 480}},       // 1/2 gives 641 x 481
                      PlacementCase{6000, 100, {0, 233, 640, 13}},      // wider than 8x
                      PlacementCase{100, 6000, {313, 0, 13, 480}}));    // taller than 8x

// The fitted read shows a larger picture whole, scaled with its aspect
// kept, where the plain read crops it; a smaller one is centred by both.
class JpegFitted : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(JpegFitted, LargerPicturesAreSeenWhole)
{
    const PlacementCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("pic.jpg");
    write_rgb(path, c.iw, c.ih, quadrants(c.iw, c.ih));

    // Filled with 77 rather than zero, so black margins prove that the fitted read wrote them
    // itself and did not rely on a cleared buffer.
    std::vector<unsigned char> rgb(640 * 480 * 3, 77);
    ASSERT_TRUE(read_JPEG_fitted(path.c_str(), rgb.data(), 640, 480));
    expect_quadrants_in(rgb.data(), c.expected);
}

// The longer side relative to the target sets the scale. 1920 x 1080 shrinks by 3 to 640 x 360,
// leaving bars of (480 - 360) / 2 = 60 rows. 6000 x 100 becomes 640 x 10.67, rounded to 11 rows,
// at y = (480 - 11) / 2 = 234.
INSTANTIATE_TEST_SUITE_P(
    Sizes, JpegFitted,
    ::testing::Values(PlacementCase{640, 480, {0, 0, 640, 480}},      // as it is
                      PlacementCase{1280, 960, {0, 0, 640, 480}},     // the library's 1/2 alone
                      PlacementCase{960, 720, {0, 0, 640, 480}},      // 2/3: the scaler
                      PlacementCase{2600, 1950, {0, 0, 640, 480}},    // 1/8 then the scaler
                      PlacementCase{1920, 1080, {0, 60, 640, 360}},   // wider: bars
                      PlacementCase{320, 240, {160, 120, 320, 240}},  // smaller: centred
                      PlacementCase{6000, 100, {0, 234, 640, 11}},    // far wider
                      PlacementCase{100, 6000, {316, 0, 8, 480}}));   // far taller

// A photograph's EXIF orientation (how the camera was held) is undone as
// every picture viewer undoes it: compared with ImageMagick's -auto-orient,
// for each of the eight orientations, read whole and read fitted.
TEST(JpegRead, ExifOrientationIsShownUpright)
{
    if (std::system("convert -version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no ImageMagick";
    TempDir dir;
    const std::string plain = dir.file("plain.jpg");
    // The sides differ so that an orientation which exchanges them shows in the size as well as in
    // the colours; the four distinct quadrants tell all eight orientations apart.
    const int w = 160, h = 80;
    write_rgb(plain, w, h, quadrants(w, h));
    const std::string bytes = read_bytes(plain);
    for (int o = 1; o <= 8; ++o) {
        SCOPED_TRACE(o);
        // A little-endian TIFF block with one entry: Orientation, a SHORT.
        const unsigned char tiff[] = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0,
                                      0, 0, (unsigned char)o, 0, 0, 0, 0, 0, 0, 0};
        // The explicit length 6 keeps the two zero bytes that end the Exif identifier; a plain C
        // string would stop before them.
        std::string app1 = std::string("Exif\0\0", 6) + std::string((const char*)tiff, sizeof tiff);
        // A JPEG segment length counts its own two bytes but not the marker, and is stored high
        // byte first. Here it is 6 + 26 + 2 = 34, written as 0x00 0x22.
        const size_t length = app1.size() + 2;
        app1 = std::string("\xff\xe1") + char(length >> 8) + char(length & 0xff) + app1;
        const std::string path = dir.file("o" + std::to_string(o) + ".jpg");
        // The segment goes straight after the two-byte start-of-image marker, and the rest of the
        // plain file follows unchanged, so the eight files differ in the orientation value alone.
        write_bytes(path, bytes.substr(0, 2) + app1 + bytes.substr(2));

        // Orientations 5 to 8 involve a quarter turn, so the 160 x 80 file must be reported and
        // read as 80 x 160.
        const bool swap = o >= 5;
        const int uw = swap ? h : w, uh = swap ? w : h;
        int rw = 0, rh = 0;
        ASSERT_TRUE(read_JPEG_size(path.c_str(), rw, rh));
        EXPECT_EQ(rw, uw);
        EXPECT_EQ(rh, uh);
        const std::string peer = dir.file("peer.rgb");
        // The peer output is headerless 8-bit RGB, so its length must be exactly width x height x
        // 3, here 38400 bytes. The check below stops the test before a short file could be
        // indexed.
        ASSERT_EQ(std::system(("convert '" + path + "' -auto-orient -depth 8 'rgb:" + peer + "'").c_str()), 0);
        const std::string upright = read_bytes(peer);
        ASSERT_EQ(upright.size(), size_t(uw) * uh * 3);
        std::vector<unsigned char> rgb(upright.size());
        // The target is exactly the upright size, so neither scaling nor margins come into play
        // and coordinates can be compared one to one with the peer's.
        ASSERT_TRUE(read_JPEG_into(path.c_str(), rgb.data(), uw, uh));
        // A quarter of the picture, the fitted read at half the size.
        std::vector<unsigned char> half(size_t(uw / 2) * (uh / 2) * 3);
        ASSERT_TRUE(read_JPEG_fitted(path.c_str(), half.data(), uw / 2, uh / 2));
        // The middle of each quadrant, away from the edges' blur.
        for (int y = uh / 4; y < uh; y += uh / 2)
            for (int x = uw / 4; x < uw; x += uw / 2) {
                // For an upright 160 x 80 picture the points are x = 40 and 120, y = 20 and 60.
                // The half-size result is sampled at half those coordinates and compared with the
                // same peer pixel.
                const Rgb want = at(reinterpret_cast<const unsigned char*>(upright.data()), uw, x, y);
                EXPECT_TRUE(near(at(rgb.data(), uw, x, y), want)) << x << "," << y;
                EXPECT_TRUE(near(at(half.data(), uw / 2, x / 2, y / 2), want)) << x << "," << y;
            }
    }
}

TEST(JpegRead, FittedReadOfAnUnreadableFileFails)
{
    TempDir dir;
    const std::string path = dir.file("bad.jpg");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("not a picture", f);
    std::fclose(f);
    std::vector<unsigned char> rgb(64 * 48 * 3);
    // One capture spans both failures: a file that opens but is no JPEG, and a path that does not
    // exist. The messages must name their own file, and the second must say that opening failed.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(read_JPEG_fitted(path.c_str(), rgb.data(), 64, 48));
    const std::string missing = dir.file("missing.jpg");
    EXPECT_FALSE(read_JPEG_fitted(missing.c_str(), rgb.data(), 64, 48));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(path), std::string::npos);
    EXPECT_NE(err.find("can't open " + missing), std::string::npos);
}

TEST(JpegRead, OversizedPictureKeepsItsCentre)
{
    // 6000 wide decodes at 1/8 to 750 columns; the 640 kept are source
    // columns 440 .. 5559, so the red and blue ends must be cut away.
    TempDir dir;
    const std::string path = dir.file("wide.jpg");
    write_rgb(path, 6000, 96, [](int x, int) {
        // The colour changes lie 40 source columns outside the kept range, which is 5 columns
        // after the 1/8 reduction, so blur at the edges cannot tint the columns under test.
        return x < 400 ? kRed : x >= 5600 ? kBlue : kGreen;
    });
    Pixels rgb(read_JPEG_file(path.c_str(), 640, 480));
    ASSERT_TRUE(rgb);
    // The 96 rows decode to 12, centred in 480 from row 234; 6 more gives row 240, in the middle
    // of the strip.
    const int row = (480 - 12) / 2 + 6;
    for (int x = 0; x < 640; ++x)
        ASSERT_TRUE(near(at(rgb.get(), 640, x, row), kGreen, 25)) << "column " << x;
}

struct ColourCase {
    const char* name;
    // Writes the case's picture to the given path. It returns void because a GoogleTest ASSERT
    // inside it can only return without a value.
    std::function<void(const std::string&)> make;
    Rgb expected;
};

// Ink C=0 M=128 Y=255 K=64 is RGB (191, 95, 0).
const Rgb kInkColour{191, 95, 0};

// Four of the cases describe the same ink in different storage forms and must give the same RGB.
// Red is (255 - 0) x (255 - 64) / 255 = 191, green is 127 x 191 / 255 = 95, and blue is 0 because
// yellow is full.
std::vector<ColourCase> colour_cases()
{
    return {
        {"greyscale",
         [](const std::string& p) {
             write_raw(p, 40, 24, JCS_GRAYSCALE, JCS_GRAYSCALE, {100}, false);
         },
         Rgb{100, 100, 100}},
        {"plain CMYK",
         [](const std::string& p) {
             write_raw(p, 40, 24, JCS_CMYK, JCS_CMYK, {0, 128, 255, 64}, false);
         },
         kInkColour},
        {"Adobe inverted CMYK",
         [](const std::string& p) {
             // The same ink with each value subtracted from 255: 0, 128, 255, 64 become 255, 127,
             // 0, 191. A reader that ignored the inversion would get a clearly different colour.
             write_raw(p, 40, 24, JCS_CMYK, JCS_CMYK, {255, 127, 0, 191}, true);
         },
         kInkColour},
        {"Adobe YCCK",
         [](const std::string& p) {
             write_raw(p, 40, 24, JCS_CMYK, JCS_YCCK, {255, 127, 0, 191}, true);
         },
         kInkColour},
        {"ImageMagick CMYK",
         [](const std::string& p) {
             std::string cmd = "convert -size 40x24 'xc:cmyk(0,128,255,64)' -colorspace CMYK '" +
                               p + "'";
             // A failed ASSERT leaves just this lambda, not the test; the test then stops by
             // itself when the missing picture yields no pixels.
             ASSERT_EQ(std::system(cmd.c_str()), 0);
         },
         kInkColour},
    };
}

TEST(JpegRead, OtherColourSpacesBecomeRgb)
{
    for (const ColourCase& c : colour_cases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("pic.jpg");
        c.make(path);
        Pixels rgb(read_JPEG_file(path.c_str(), 64, 48));
        ASSERT_TRUE(rgb);
        // The 40 x 24 picture is centred in 64 x 48 with margins of 12 on every side, so (32, 24)
        // is its middle.
        Rgb got = at(rgb.get(), 64, 32, 24);
        EXPECT_TRUE(near(got, c.expected, 6)) << got.r << "," << got.g << "," << got.b;
        Box b = lit_box(rgb.get(), 64, 48);
        EXPECT_EQ(b.x, 12);
        EXPECT_EQ(b.y, 12);
        EXPECT_EQ(bytes_outside(rgb.get(), 64, 48, Box{12, 12, 40, 24}), 0);
    }
}

TEST(JpegRead, MissingFileIsReported)
{
    TempDir dir;
    const std::string path = dir.file("none.jpg");
    testing::internal::CaptureStderr();
    EXPECT_EQ(read_JPEG_file(path.c_str(), 64, 48), nullptr);
    // The whole of stderr is compared, so an extra library message or a second report would fail
    // the test too.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "read_JPEG_file: can't open " + path + "\n");
}

// Bytes of a small valid JPEG whose top half is red and bottom half blue.
std::string sample_jpeg(const TempDir& dir)
{
    const std::string path = dir.file("sample.jpg");
    write_rgb(path, 320, 240, [](int, int y) { return y < 120 ? kRed : kBlue; });
    return read_bytes(path);
}

TEST(JpegRead, DamagedDataIsUnreadableAndTheProcessGoesOn)
{
    TempDir dir;
    const std::string good = sample_jpeg(dir);
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 gen(7);
    std::string noise(4096, '\0');
    for (char& ch : noise)
        ch = static_cast<char>(gen() & 0xff);
    // A second frame header after the picture data: the library only finds
    // it after the scanlines were read, when the result is already allocated.
    const std::size_t sof = good.find("\xff\xc0", 0, 2);
    // The two bytes after the marker hold the segment length, high byte first, without the marker
    // itself, hence the added 2. A three-component header has length 17, so 19 bytes are copied.
    const std::size_t sof_length =
        2 + (static_cast<unsigned char>(good[sof + 2]) << 8 | static_cast<unsigned char>(good[sof + 3]));
    // The end-of-image marker is cut off, the copied frame header takes its place, and a new end
    // marker closes the file.
    const std::string late = good.substr(0, good.size() - 2) + good.substr(sof, sof_length) + "\xff\xd9";

    const std::vector<std::pair<std::string, std::string>> cases = {
        {"noise.jpg", noise},
        {"empty.jpg", ""},
        {"text.jpg", "this is not a picture\n"},
        {"late_error.jpg", late},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(name);
        write_bytes(path, bytes);
        testing::internal::CaptureStderr();
        EXPECT_EQ(read_JPEG_file(path.c_str(), 64, 48), nullptr);
        const std::string err = testing::internal::GetCapturedStderr();
        // rfind with position 0 tests for a prefix: the message must begin with the function and
        // file name, while the library's own wording after it is left open.
        EXPECT_EQ(err.rfind("read_JPEG_file: " + path + ": ", 0), 0u) << err;
    }
}

TEST(JpegRead, TruncatedFileDecodesWhatIsThere)
{
    TempDir dir;
    const std::string good = sample_jpeg(dir);
    const std::string path = dir.file("cut.jpg");
    // Two fifths of the bytes keep the headers and the start of the picture data, so the upper
    // rows decode. Unlike damaged data, this must return pixels along with a warning.
    write_bytes(path, good.substr(0, good.size() * 2 / 5));
    testing::internal::CaptureStderr();
    Pixels rgb(read_JPEG_file(path.c_str(), 320, 240));
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(rgb);
    EXPECT_TRUE(near(at(rgb.get(), 320, 10, 10), kRed, 20));
    EXPECT_NE(err.find(path), std::string::npos) << "the warning names the file";
}

TEST(JpegWrite, FailuresAreReportedAndReturn)
{
    TempDir dir;
    std::vector<unsigned char> rgb(8 * 8 * 3, 128);
    char* data = reinterpret_cast<char*>(rgb.data());

    const std::string missing = dir.file("no/such/dir/x.jpg");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(write_JPEG_file(data, 8, 8, missing.c_str(), 75));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "can't open " + missing + "\n");

    // A full disk fails inside the library; the process must survive it.
    testing::internal::CaptureStderr();
    // On Linux /dev/full opens normally and refuses writes with "no space left", so the failure
    // comes after compression has been set up, not at the open.
    EXPECT_FALSE(write_JPEG_file(data, 8, 8, "/dev/full", 75));
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("write_JPEG_file: /dev/full: ", 0), 0u);

    EXPECT_TRUE(write_JPEG_file(data, 8, 8, dir.file("ok.jpg").c_str(), 75));
    // A good write still works after the two failures, and the directory holds its file alone, so
    // no temporary file was left behind.
    EXPECT_EQ(testsupport::entries_of(dir.path()), std::vector<std::string>{"ok.jpg"});
}

// A few hundred bytes declaring a huge picture: a tiny picture made by the
// library, with the size in its frame header changed.
std::string declared_size_jpeg(int width, int height, bool progressive, int components)
{
    std::vector<unsigned char> line(16 * components, 128);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    // The library allocates this buffer with malloc and updates the pointer and size as it
    // finishes, so both are read after compress_rows, and the buffer is released with free.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = cinfo.image_height = 16;
    cinfo.input_components = components;
    cinfo.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    // The defaults store colour planes at reduced resolution. Factors of 1 keep them full size,
    // which gives the largest coefficient memory for the declared dimensions: 16384 x 16384 x 3
    // components x 2 bytes is 1.5 GiB.
    for (int i = 0; i < cinfo.num_components; ++i)
        cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
    if (progressive)
        jpeg_simple_progression(&cinfo);
    compress_rows(cinfo, line.data());
    std::string bytes(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);

    // Progressive files mark their frame header with FF C2, baseline ones with FF C0. Searching
    // for the wrong one would leave the position invalid for the edits below.
    const std::size_t sof = bytes.find(progressive ? "\xff\xc2" : "\xff\xc0", 0, 2);
    // After the marker come two length bytes and one precision byte, so height starts at offset 5
    // and width at 7, both high byte first. 65500 is stored as FF DC.
    bytes[sof + 5] = static_cast<char>(height >> 8);
    bytes[sof + 6] = static_cast<char>(height & 0xff);
    bytes[sof + 7] = static_cast<char>(width >> 8);
    bytes[sof + 8] = static_cast<char>(width & 0xff);
    return bytes;
}

// A picture larger than any animation can use is refused at once with a
// message naming the file, before the library allocates for it (a
// progressive 65500 x 65500 one took 12.6 GB and 81 s).
TEST(JpegRead, PicturesTooLargeToUseAreRefused)
{
    TempDir dir;
    struct Case {
        const char* name;
        int width, height;
        bool progressive;
        int components;
        // Whether the reader must turn the picture down; the 4000 x 3000 case needs about 72 MB of
        // coefficients and has to get through.
        bool refused;
    };
    const Case cases[] = {
        {"progressive_65500.jpg", 65500, 65500, true, 1, true},
        {"baseline_65500.jpg", 65500, 65500, false, 3, true},
        // 2^28 pixels: allowed as such, but 1.5 GiB of coefficients at 4:4:4
        {"progressive_16384.jpg", 16384, 16384, true, 3, true},
        {"progressive_4000.jpg", 4000, 3000, true, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        write_bytes(path, declared_size_jpeg(c.width, c.height, c.progressive, c.components));
        // Shows that the file itself is tiny, so a refusal can rest on nothing but the declared
        // size.
        ASSERT_LT(read_bytes(path).size(), 1000u);
        testing::internal::CaptureStderr();
        Pixels rgb(read_JPEG_file(path.c_str(), 720, 480));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(rgb == nullptr, c.refused);
        const std::string refusal = "read_JPEG_file: " + path + ": picture of " +
                                    std::to_string(c.width) + "x" + std::to_string(c.height) +
                                    " pixels is too large\n";
        // Checked in both directions: a refused picture gives exactly this message and nothing
        // more, and an accepted one must not give it, though other output, such as warnings about
        // its missing data, is allowed.
        EXPECT_EQ(err == refusal, c.refused) << err;
    }
}

// Photographs that really are large keep loading, reduced while decoding.
TEST(JpegRead, LargePhotographsStillLoad)
{
    TempDir dir;
    const std::string path = dir.file("photo.jpg");
    // At 1/8, the strongest reduction in the placement cases above, 8000 x 6000 is still 1000 x
    // 750, so the 720 x 480 result is cropped from the middle and its centre pixel must be green.
    write_raw(path, 8000, 6000, JCS_RGB, JCS_YCbCr, {40, 200, 40}, false);
    testing::internal::CaptureStderr();
    Pixels rgb(read_JPEG_file(path.c_str(), 720, 480));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(rgb);
    EXPECT_TRUE(near(at(rgb.get(), 720, 360, 240), kGreen, 20));
}

TEST(JpegWrite, QualityChangesTheFile)
{
    TempDir dir;
    // The pattern changes sharply from pixel to pixel, so the quality setting has plenty of detail
    // to discard; a flat picture would show far less difference in size. The masks keep the
    // channels within 0 to 255.
    Painter noise = [](int x, int y) { return Rgb{(x * 37) & 255, (y * 91) & 255, (x * y) & 255}; };
    write_rgb(dir.file("low.jpg"), 64, 64, noise, 10);
    write_rgb(dir.file("high.jpg"), 64, 64, noise, 95);
    EXPECT_LT(read_bytes(dir.file("low.jpg")).size(), read_bytes(dir.file("high.jpg")).size());
}

// Each test gets a fresh list of 64 x 48 frames, the size that make() writes, so pictures fill a
// frame without scaling or margins. The hooks are reset first so that status messages from an
// earlier test are not counted.
class JpegInsert : public ::testing::Test {
protected:
    void SetUp() override
    {
        hooks::reset();
        list = imglist_alloc(64, 48);
    }
    void TearDown() override { imglist_dispose(list); }

    // A valid JPEG stored under `name`, whatever the name says.
    std::string make(const std::string& name, Rgb colour = kGreen)
    {
        const std::string path = dir.file(name);
        write_solid(path, 64, 48, colour);
        return path;
    }
    // The path is taken by value because the function wants a writable char pointer; the copy
    // gives it one without touching the caller's string.
    void insert(std::string path) { insert_frame_from_imagefile(list, &path[0]); }

    TempDir dir;
    ImgList* list = nullptr;
};

TEST_F(JpegInsert, JpgNamesBecomeTheCurrentCapture)
{
    insert(make("one.jpg", kRed));
    insert(make("two.JPG", kBlue));
    ASSERT_EQ(imglist_getTotalFrames(list), 2);
    EXPECT_TRUE(hooks::record().status.empty());
    // The list's current node must be the picture inserted last, while `first` still holds the
    // earlier one. Frame numbers start at 1, so the second is 2.
    ImgNode* second = list->current;
    EXPECT_EQ(second->fnum, 2);
    EXPECT_EQ(second->duration, 1);
    EXPECT_EQ(second->frame_time, 3);
    EXPECT_TRUE(near(at(list->first->frame->GetData(), 64, 5, 5), kRed));
    EXPECT_TRUE(near(at(second->frame->GetData(), 64, 5, 5), kBlue));
}

TEST_F(JpegInsert, OtherNamesAreRefused)
{
    // The contents are valid JPEGs throughout, so refusal depends on the name alone: ".jpg" and
    // ".JPG" pass, mixed case does not, and a ".jpg" in a directory name does not count as the
    // file's ending.
    for (const char* name : {"shot.jpeg", "shot.Jpg", "shot.ras", "shot", "dir.jpg/shot"}) {
        SCOPED_TRACE(name);
        // Cleared on each round so that exactly one status message per refused name can be
        // demanded.
        hooks::reset();
        std::string path = dir.file(name);
        if (std::string(name) == "dir.jpg/shot")
            std::filesystem::create_directory(dir.file("dir.jpg"));
        write_solid(path, 64, 48, kGreen);
        insert(path);
        EXPECT_EQ(imglist_getTotalFrames(list), 0);
        EXPECT_EQ(hooks::record().status, std::vector<std::string>{"Invalid frame file format."});
    }
    // A null path must be tolerated and leave the list empty.
    insert_frame_from_imagefile(list, nullptr);
    EXPECT_EQ(imglist_getTotalFrames(list), 0);
}

TEST_F(JpegInsert, UnreadableJpgInsertsNothing)
{
    write_bytes(dir.file("bad.jpg"), "garbage");
    testing::internal::CaptureStderr();
    insert(dir.file("bad.jpg"));
    insert(dir.file("missing.jpg"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(imglist_getTotalFrames(list), 0);
    EXPECT_NE(err.find("read_JPEG_file: can't open " + dir.file("missing.jpg")), std::string::npos);
    // These names pass the ending check and fail in the reader, so the report goes to stderr and
    // the status line stays untouched, unlike a refused name.
    EXPECT_TRUE(hooks::record().status.empty());
}

}  // namespace
