// The settings file: what is read from each element and attribute, and how a
// camera's picture settings are written back into an existing file.
#include "capture/camera_engine.h"
#include "capture/file_camera.h"
#include "capture/settings_document.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/guarded_text.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives each test its own temporary directory and the steps the tests are built from: write a
// settings file, let a camera read or save it, and look at the resulting text and at what was
// printed. Messages go to stdout, so read() and save() capture it; an empty string means that
// nothing was reported.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array.
        // If it fails, the assertion ends SetUp and the test body does not run.
        char pattern[] = "/tmp/zivo_settings_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& text)
    {
        std::string path = (fs::path(dir_) / name).string();
        // The unnamed stream is closed at the end of the statement, so the text is in the file
        // before the path is returned. A file of the same name is replaced, and NUL bytes inside
        // the string are written too.
        std::ofstream(path) << text;
        return path;
    }

    static std::string slurp(const std::string& path)
    {
        // A missing file gives an empty string, just as an empty one does, so tests that care
        // about existence check it separately.
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // Reads the settings through the file camera, returning what it printed.
    static std::string read(FileCamera& cam)
    {
        // GoogleTest allows only one stdout capture at a time, so this helper must not be called
        // while another capture is open.
        testing::internal::CaptureStdout();
        cam.findCamera();
        return testing::internal::GetCapturedStdout();
    }

    static std::string save(CameraEngine& cam)
    {
        testing::internal::CaptureStdout();
        cam.saveSettings();
        return testing::internal::GetCapturedStdout();
    }

    std::string dir_;
};

// The configuration expected from a file that has a camera element but sets nothing. The tests
// change single fields of it, so a case lists only its differences.
CameraConfig defaults()
{
    CameraConfig c{};
    c.device = 0;
    std::strcpy(c.file, "none");
    c.color = true;
    c.format7 = false;
    // A missing width or height means the same as the word "max". The rate behaves alike: the "fps
    // max" case expects the same -4 as a missing fps.
    c.width = CAMERA_VALUE_MAX;
    c.height = CAMERA_VALUE_MAX;
    c.fps = -4.0f;
    c.xoff = 0;
    c.yoff = 0;
    return c;
}

// Checks the configuration and the picture fields that are taken from it. The label is added to
// any failure inside, since the same checks run for many cases.
void expect_config(const CameraConfig& want, const FileCamera& cam, const std::string& label)
{
    SCOPED_TRACE(label);
    const CameraConfig& got = cam.config;
    EXPECT_EQ(got.device, want.device);
    EXPECT_STREQ(got.file, want.file);
    EXPECT_EQ(got.color, want.color);
    EXPECT_EQ(got.format7, want.format7);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.fps, want.fps);
    EXPECT_EQ(got.xoff, want.xoff);
    EXPECT_EQ(got.yoff, want.yoff);
    // The picture fields follow the configuration.
    EXPECT_EQ(cam.frameWidth, want.width);
    // The picture fields take the configured value as it stands: a width of "max" arrives as
    // CAMERA_VALUE_MAX and is not turned into a real size here.
    EXPECT_EQ(cam.frameHeight, want.height);
    EXPECT_EQ(cam.color, want.color);
    EXPECT_EQ(cam.bytesPerPixel, 3);
}

// The change function edits a copy of the defaults into the expected result; an empty one says
// that the file must leave the defaults as they are.
struct ReadCase {
    const char* label;
    const char* xml;
    std::function<void(CameraConfig&)> change;
};

const std::string kLongName(300, 'n');

}  // namespace

TEST_F(SettingsFile, ValuesAreReadByTheirRules)
{
    const std::string long_file = "<zivo><camera file=\"" + kLongName + "\"/></zivo>";
    // Words count only in exact lower case and only where the attribute knows them, so width "Max"
    // or "min" is read as a number and gives 0. Numbers may have leading blanks and trailing text
    // ("  -7x" is -7), and values out of range stop at the limits of their type. A format7 element
    // turns format7 on even when empty. For this camera, color="false" still leaves color true.
    const ReadCase cases[] = {
        {"id auto", "<zivo><camera id=\"auto\"/></zivo>", [](CameraConfig& c) { c.device = CAMERA_VALUE_AUTO; }},
        {"id 3", "<zivo><camera id=\"3\"/></zivo>", [](CameraConfig& c) { c.device = 3; }},
        {"id abc", "<zivo><camera id=\"abc\"/></zivo>", [](CameraConfig&) {}},
        {"id Auto is no word", "<zivo><camera id=\"Auto\"/></zivo>", [](CameraConfig&) {}},
        {"id missing", "<zivo><camera/></zivo>", [](CameraConfig&) {}},
        {"id blanks, sign, trailing text", "<zivo><camera id=\"  -7x\"/></zivo>", [](CameraConfig& c) { c.device = -7; }},
        {"id too large", "<zivo><camera id=\"99999999999999999999\"/></zivo>", [](CameraConfig& c) { c.device = INT_MAX; }},
        {"id too small", "<zivo><camera id=\"-99999999999999999999\"/></zivo>", [](CameraConfig& c) { c.device = INT_MIN; }},
        {"width max", "<zivo><camera><image width=\"max\" height=\"240\"/></camera></zivo>",
         [](CameraConfig& c) { c.height = 240; }},
        {"width 640 height 480", "<zivo><camera><image width=\"640\" height=\"480\"/></camera></zivo>",
         [](CameraConfig& c) { c.width = 640; c.height = 480; }},
        {"width Max", "<zivo><camera><image width=\"Max\" height=\"max\"/></camera></zivo>",
         [](CameraConfig& c) { c.width = 0; }},
        {"width min is no word here", "<zivo><camera><image width=\"min\"/></camera></zivo>",
         [](CameraConfig& c) { c.width = 0; }},
        {"fps 29.97", "<zivo><camera><image fps=\"29.97\"/></camera></zivo>", [](CameraConfig& c) { c.fps = 29.97f; }},
        {"fps max", "<zivo><camera><image fps=\"max\"/></camera></zivo>", [](CameraConfig& c) { c.fps = -4.0f; }},
        {"fps beyond float", "<zivo><camera><image fps=\"1e300\"/></camera></zivo>", [](CameraConfig& c) { c.fps = FLT_MAX; }},
        {"fps text", "<zivo><camera><image fps=\"fast\"/></camera></zivo>", [](CameraConfig& c) { c.fps = 0.0f; }},
        {"color false", "<zivo><camera><image color=\"false\"/></camera></zivo>", [](CameraConfig&) {}},
        {"color true", "<zivo><camera><image color=\"true\"/></camera></zivo>", [](CameraConfig&) {}},
        {"file cam.mov", "<zivo><camera file=\"cam.mov\"/></zivo>",
         [](CameraConfig& c) { std::strcpy(c.file, "/usr/share/zivo/cam.mov"); }},
        {"offsets min max", "<zivo><camera><format7 xoff=\"min\" yoff=\"max\"/></camera></zivo>",
         [](CameraConfig& c) { c.format7 = true; c.yoff = CAMERA_VALUE_MAX; }},
        {"offsets 12 and MIN", "<zivo><camera><format7 xoff=\"12\" yoff=\"MIN\"/></camera></zivo>",
         [](CameraConfig& c) { c.format7 = true; c.xoff = 12; }},
        {"empty format7", "<zivo><camera><format7/></camera></zivo>", [](CameraConfig& c) { c.format7 = true; }},
        {"offsets without format7", "<zivo><camera><image xoff=\"12\" yoff=\"5\"/></camera></zivo>", [](CameraConfig&) {}},
        {"settings are not read", "<zivo><camera><settings brightness=\"7\" width=\"5\"/></camera></zivo>",
         [](CameraConfig&) {}},
        {"first image counts", "<zivo><camera><image width=\"100\"/><image width=\"200\" height=\"9\"/></camera></zivo>",
         [](CameraConfig& c) { c.width = 100; }},
        {"first camera counts", "<zivo><camera id=\"1\"/><camera id=\"2\"/></zivo>", [](CameraConfig& c) { c.device = 1; }},
        {"text named image is no element",
         "<zivo><camera id=\"4\">image<image width=\"640\"/></camera></zivo>", [](CameraConfig& c) { c.device = 4; }},
        {"comment named format7 is no element",
         "<zivo><camera><!--format7--><format7 xoff=\"3\"/></camera></zivo>", [](CameraConfig&) {}},
        {"declaration and comments around", "<?xml version=\"1.0\"?><!-- cameras --><zivo><camera id=\"5\"/></zivo>",
         [](CameraConfig& c) { c.device = 5; }},
    };
    int n = 0;
    // Some cases rest on how TinyXML looks up children by name: it also matches text and comments.
    // When the first match is not an element, the one behind it is not tried, so text "image"
    // before an image element leaves the width at its default.
    for (const ReadCase& rc : cases) {
        std::string path = write("case" + std::to_string(n++) + ".xml", rc.xml);
        // The camera keeps the pointer it is given, so path is declared before it and outlives it.
        FileCamera cam(path.c_str());
        EXPECT_EQ(read(cam), "") << rc.label;
        CameraConfig want = defaults();
        rc.change(want);
        expect_config(want, cam, rc.label);
    }

    // A name too long for the field is cut, leaving a terminated prefix.
    std::string path = write("long.xml", long_file);
    FileCamera cam(path.c_str());
    read(cam);
    // The 16 characters of the directory prefix count toward the field size, and one byte is kept
    // for the terminating NUL, so the name loses whatever no longer fits.
    const std::string expected = ("/usr/share/zivo/" + kLongName).substr(0, sizeof cam.config.file - 1);
    EXPECT_EQ(std::string(cam.config.file), expected);
}

TEST_F(SettingsFile, UnreadableFilesKeepTheDefaultsWithAMessage)
{
    // Reading needs a well-formed document with a zivo root whose first child named "camera" is an
    // element. In the text case a text node of that name comes first, so the real element after it
    // is not used.
    const std::pair<const char*, const char*> cases[] = {
        {"no camera", "<zivo><image width=\"640\"/></zivo>"},
        {"not well formed", "<zivo><camera id=\"3\"></zivo>"},
        {"other root", "<cameras><camera id=\"3\"/></cameras>"},
        {"names are case-sensitive", "<zivo><Camera id=\"3\"/></zivo>"},
        {"text named camera is no element", "<zivo>camera<camera id=\"3\"/></zivo>"},
        {"empty file", ""},
    };
    for (const auto& c : cases) {
        std::string path = write(std::string(c.first) + ".xml", c.second);
        FileCamera cam(path.c_str());
        EXPECT_EQ(read(cam), "Error loading camera configuration file: " + path + "\n") << c.first;
        // The defaults must also reach the picture fields when reading fails, not only the
        // configuration.
        expect_config(defaults(), cam, c.first);
    }
    // When reading, "none" is handled like any other name that cannot be opened and appears as
    // such in the message. Saving treats it differently: there it stands for ./zivo_conf.xml.
    for (const std::string& path : {dir_ + "/missing.xml", std::string("none")}) {
        FileCamera cam(path.c_str());
        EXPECT_EQ(read(cam), "Error loading camera configuration file: " + path + "\n");
        expect_config(defaults(), cam, path);
    }
}

TEST_F(SettingsFile, EachReadStartsFromTheDefaults)
{
    std::string full = write("full.xml",
        "<zivo><camera id=\"3\" file=\"a.mov\"><image width=\"320\" height=\"240\" fps=\"15\"/>"
        "<format7 xoff=\"8\" yoff=\"9\"/></camera></zivo>");
    std::string bare = write("bare.xml", "<zivo><camera/></zivo>");
    FileCamera cam(full.c_str());
    read(cam);
    // Shows that the first read took effect; without that, finding the defaults later would prove
    // nothing.
    EXPECT_EQ(cam.config.device, 3);
    // The same camera is pointed at another file. Values such as device 3 or the format7 flag
    // would survive here if a read only overwrote what the new file mentions.
    cam.configFile = bare.c_str();
    read(cam);
    expect_config(defaults(), cam, "after a bare file");
}

TEST_F(SettingsFile, SaveWritesThePictureTheCameraDelivers)
{
    std::string path = write("zivo_conf.xml",
        "<?xml version=\"1.0\"?>\n<zivo><camera id=\"auto\" file=\"cam.mov\">"
        "<image color=\"true\" width=\"max\" height=\"max\" fps=\"max\"/>"
        "<format7 xoff=\"12\" yoff=\"min\"/></camera></zivo>\n");
    // The rates test the text form of a float. 29.97f and 29.970001f are neighbouring floats and
    // must stay distinct, 1/3 has no short decimal form, and 123456789 is held as 123456792. The
    // remaining values cover small and ordinary rates.
    const float rates[] = {29.97f, 10.0f, 0.1f, 1.0f / 3.0f, 29.970001f, 1e-30f, 123456789.0f};
    for (float rate : rates) {
        // Every pass saves into the same file, so the first replaces the word "max" and the later
        // ones replace numbers written before.
        FileCamera cam(path.c_str());
        // The size and rate are set directly, without a read, because saving takes them from the
        // picture fields and not from the configuration.
        cam.frameWidth = 640;
        cam.frameHeight = 480;
        cam.frameRate = rate;
        EXPECT_EQ(save(cam), "");

        FileCamera back(path.c_str());
        EXPECT_EQ(read(back), "");
        EXPECT_EQ(back.config.width, 640);
        EXPECT_EQ(back.config.height, 480);
        // The comparison is exact: the text written must lead back to the very same float.
        EXPECT_EQ(back.config.fps, rate);
        // What was not written stays as it was.
        EXPECT_EQ(back.config.device, CAMERA_VALUE_AUTO);
        EXPECT_STREQ(back.config.file, "/usr/share/zivo/cam.mov");
        EXPECT_EQ(back.config.xoff, 12);
        EXPECT_EQ(back.config.yoff, 0);
        EXPECT_TRUE(back.config.format7);
        // Reading back exactly is not enough. Nine digits would give 29.9699993, which also
        // returns the same float, so the text itself is checked for the short form.
        if (rate == 29.97f) {
            EXPECT_NE(slurp(path).find("fps=\"29.97\""), std::string::npos) << slurp(path);
        }
    }
}

TEST_F(SettingsFile, SaveWithoutImageElementAddsNone)
{
    std::string path = write("noimage.xml", "<zivo><camera id=\"2\"/></zivo>");
    FileCamera cam(path.c_str());
    cam.frameWidth = 640;
    cam.frameHeight = 480;
    EXPECT_EQ(save(cam), "");
    std::string text = slurp(path);
    EXPECT_EQ(text.find("image"), std::string::npos) << text;
    // Looking for the number as well as the element name also catches a size written to some other
    // element, such as camera.
    EXPECT_EQ(text.find("640"), std::string::npos) << text;
    EXPECT_NE(text.find("id=\"2\""), std::string::npos) << text;
}

TEST_F(SettingsFile, BrightnessIsWrittenOnlyWhereItExists)
{
    // The special constants go back to the file as their words, other values as digits. 0 and -5
    // make sure that ordinary zero and negative numbers are not taken for one of the constants.
    const std::pair<int, const char*> cases[] = {
        {CAMERA_VALUE_MIN, "min"}, {CAMERA_VALUE_MAX, "max"}, {CAMERA_VALUE_AUTO, "auto"},
        {CAMERA_VALUE_DEFAULT, "default"}, {57, "57"}, {0, "0"}, {-5, "-5"},
    };
    for (const auto& c : cases) {
        // The file is written anew in each pass, so a value saved in the pass before cannot
        // satisfy the check.
        std::string path = write("bright.xml", "<zivo><camera><settings brightness=\"default\"/></camera></zivo>");
        FileCamera cam(path.c_str());
        // Brightness is saved from the configuration, unlike the size and rate, which come from
        // the picture fields.
        cam.config.brightness = c.first;
        EXPECT_EQ(save(cam), "");
        std::string text = slurp(path);
        EXPECT_NE(text.find(std::string("brightness=\"") + c.second + "\""), std::string::npos)
            << c.first << ": " << text;
    }

    // The settings element exists but has no brightness attribute. Saving must not add one, and
    // must leave the other attributes alone.
    std::string path = write("nobright.xml", "<zivo><camera><settings contrast=\"4\"/></camera></zivo>");
    FileCamera cam(path.c_str());
    cam.config.brightness = 57;
    EXPECT_EQ(save(cam), "");
    std::string text = slurp(path);
    EXPECT_EQ(text.find("brightness"), std::string::npos) << text;
    EXPECT_NE(text.find("contrast=\"4\""), std::string::npos) << text;
}

TEST_F(SettingsFile, SaveNeverCreatesAFile)
{
    std::string path = dir_ + "/missing.xml";
    FileCamera cam(path.c_str());
    // Saving first loads the existing file, so a missing one gives the same message as a failed
    // read.
    EXPECT_EQ(save(cam), "Error loading camera configuration file: " + path + "\n");
    EXPECT_FALSE(fs::exists(path));

    std::string broken = write("broken.xml", "<zivo><camera>");
    FileCamera cam2(broken.c_str());
    EXPECT_EQ(save(cam2), "Error loading camera configuration file: " + broken + "\n");
    // A file that cannot be parsed must stay exactly as it was, since writing out a partly read
    // document would lose the rest of its text.
    EXPECT_EQ(slurp(broken), "<zivo><camera>");
}

TEST_F(SettingsFile, NoneMeansTheFileInTheWorkingDirectory)
{
    // The working directory belongs to the whole process, so it is kept here and restored before
    // TearDown removes the temporary one.
    const fs::path before = fs::current_path();
    fs::current_path(dir_);

    FileCamera cam("none");
    cam.frameWidth = 720;
    cam.frameHeight = 480;
    cam.frameRate = 10.0f;
    EXPECT_EQ(save(cam), "Error loading camera configuration file: ./zivo_conf.xml\n");
    // The first save replaces the name "none" with the real path, and the camera keeps it although
    // that save failed.
    EXPECT_STREQ(cam.configFile, "./zivo_conf.xml");
    EXPECT_FALSE(fs::exists("zivo_conf.xml"));

    write("zivo_conf.xml", "<zivo><camera><image width=\"max\"/></camera></zivo>");
    // The same camera now finds the file at the path it kept from the first attempt.
    EXPECT_EQ(save(cam), "");
    std::string text = slurp((fs::path(dir_) / "zivo_conf.xml").string());

    fs::current_path(before);
    EXPECT_NE(text.find("width=\"720\""), std::string::npos) << text;
    // The image element had no height, so saving adds a missing size attribute to an existing
    // image. Brightness, by contrast, is only replaced where it is already present.
    EXPECT_NE(text.find("height=\"480\""), std::string::npos) << text;
}

// A write that fails part way (at a file size limit, as on a full disk) is
// reported and keeps the old file byte for byte, with no temporary file
// left: every setting survives to the next start.
TEST_F(SettingsFile, AFailedWriteKeepsTheOldFile)
{
    // The long comment brings the file to more than 2000 bytes, well past the 512-byte limit set
    // below, so the write has to fail part way.
    const std::string old_text = "<zivo><camera id=\"1\"><!--" + std::string(2000, '-') +
        "--><image width=\"max\" height=\"max\" fps=\"max\"/></camera></zivo>";
    std::string path = write("limited.xml", old_text);
    FileCamera cam(path.c_str());
    cam.frameWidth = 720;
    // The capture and the limit are handled by hand instead of through save(), so that the limit
    // covers the write but not the reading of the captured text. Flushing first keeps earlier
    // buffered output out of the capture.
    fflush(stdout);
    testing::internal::CaptureStdout();
    {
        testsupport::FileSizeLimit limit(512);  // room for the message, not the file
        cam.saveSettings();
        // The message is flushed while the limit still holds, because the captured output goes to
        // a file as well and must fit within it.
        fflush(stdout);
    }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Error saving camera configuration file: " + path + "\n");
    EXPECT_EQ(slurp(path), old_text);
    EXPECT_EQ(testsupport::entries_of(dir_), std::vector<std::string>{"limited.xml"});

    // After the failure the same camera must be able to save again, once the block has ended and
    // the limit with it.
    EXPECT_EQ(save(cam), "");
    EXPECT_NE(slurp(path).find("width=\"720\""), std::string::npos);
    EXPECT_EQ(testsupport::entries_of(dir_), std::vector<std::string>{"limited.xml"});
}

// TinyXML 2.6.2 reads past the end of a text that ends inside a UTF-8
// sequence. Our reader hands it padded text: with the text ending right
// before an inaccessible page, any read beyond the padding would fault.
TEST_F(SettingsFile, TextEndingInsideAUtf8SequenceIsReadSafely)
{
    // The endings stop after 1 of 2, 2 of 3, 3 of 4 and 1 of 4 bytes of a sequence, so a parser
    // that trusts the first byte would step past the end of the text.
    const std::string endings[] = {"\xde", "\xe2\x82", "\xf0\x9f\x98", "\xf4"};
    for (const std::string& ending : endings) {
        const std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<zivo>" + ending;
        testsupport::GuardedText padded(text + std::string(kSettingsTextPadding, '\0'));
        // Stops the test before a null pointer could be handed to the parser.
        ASSERT_NE(padded.data(), nullptr);
        TiXmlDocument doc;
        // The zivo element is never closed, so a failed parse is the right result; what matters is
        // that it returns without a fault.
        EXPECT_FALSE(parse_settings_text(doc, padded.data()));

        // The same text then goes through a real file, to show that the camera's own way of
        // reading ends in the usual message.
        const std::string path = write("cut.xml", text);
        FileCamera cam(path.c_str());
        EXPECT_EQ(read(cam), "Error loading camera configuration file: " + path + "\n");
    }
}

// Read by our own code, a file gives the same document as TinyXML's own
// loading gave: line ends made "\n", the text cut at a NUL byte.
TEST_F(SettingsFile, OurReaderGivesTheDocumentTinyXmlsLoaderGave)
{
    // The texts cover CR LF and lone CR line ends, a NUL with broken markup after it, a byte order
    // mark with a line end inside an attribute, and entities beside UTF-8 text. The NUL is added
    // as a separate string because a literal would be cut there.
    const std::string texts[] = {
        "<zivo>\r\n<camera id=\"3\"\r\n/>\r\n</zivo>\r\n",
        "<zivo>\r<camera\rid=\"3\"/>\r\r</zivo>",
        "<zivo><camera id=\"4\"/></zivo>" + std::string(1, '\0') + "<junk",
        "\xef\xbb\xbf<zivo><camera><image width=\"  12\r\n\"/></camera></zivo>",
        "<zivo><camera id=\"&#x41;&amp;\"/>text \xc3\xa9\r\n</zivo>",
    };
    for (const std::string& text : texts) {
        const std::string path = write("same.xml", text);
        TiXmlDocument theirs, ours;
        // TinyXML's own result is the reference, both for success and for the content, so no
        // expected text has to be written out by hand.
        const bool theirs_ok = theirs.LoadFile(path.c_str());
        EXPECT_EQ(load_settings_document(ours, path.c_str()), theirs_ok) << text;
        // The documents are compared by printing both, as they have no comparison of their own.
        TiXmlPrinter a, b;
        theirs.Accept(&a);
        ours.Accept(&b);
        EXPECT_EQ(std::string(b.CStr()), std::string(a.CStr())) << text;
    }
}
