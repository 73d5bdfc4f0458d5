// The converter exporting over existing files when the write fails part way:
// run as the built program under a file size limit (`ulimit -f`, SIGXFSZ
// ignored), as on a full disk. It must exit 1 and leave every old file byte
// for byte, with no temporary file behind.
#include "tests/media/video_test_support.h"
#include "tests/support/file_size_limit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace videotest;

namespace {

namespace fs = std::filesystem;

const std::string kConvert = std::string(ZIVO_BINARY_DIR) + "/zivo-convert";

std::string read_all(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_all(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class ConvertNothingLost : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(kConvert))
            GTEST_SKIP() << "zivo-convert not built";
        // A plain picture and a noisy one: small and large when encoded.
        shots_ = dir_.file("shots");
        fs::create_directory(shots_);
        ASSERT_EQ(run("convert -size 720x480 xc:gray '" + shots_ + "/shot1.jpg' && "
                      "convert -size 720x480 xc: +noise Random '" + shots_ + "/shot2.jpg'"),
                  0);
        out_ = dir_.file("out");
        fs::create_directory(out_);
    }

    // Exit status of the converter; `limit_kib` 0 means no limit.
    int convert(const std::string& output, long limit_kib = 0)
    {
        const std::string limit =
            limit_kib > 0 ? "trap '' XFSZ; ulimit -f " + std::to_string(limit_kib) + "; " : "";
        return run("bash -c \"" + limit + "exec '" + kConvert + "' '" + shots_ + "' '" + output +
                   "'\" >/dev/null 2>'" + dir_.file("stderr") + "'");
    }

    std::string err() const { return read_all(dir_.file("stderr")); }

    TempDir dir_;
    std::string shots_, out_;
};

TEST_F(ConvertNothingLost, VideoExportsKeepTheOldFile)
{
    for (const char* name : {"take.avi", "take.mpg"}) {
        SCOPED_TRACE(name);
        const std::string whole = dir_.file(std::string("whole_") + name);
        ASSERT_EQ(convert(whole), 0);
        const std::string target = out_ + "/" + name;
        const std::string old(300000, 'o');
        write_all(target, old);

        EXPECT_EQ(convert(target, static_cast<long>(fs::file_size(whole) / 2 / 1024)), 1);
        EXPECT_NE(err().find("File too large"), std::string::npos) << err();
        EXPECT_EQ(read_all(target), old);
        EXPECT_EQ(testsupport::entries_of(out_), std::vector<std::string>{name});

        EXPECT_EQ(convert(target), 0);
        EXPECT_EQ(read_all(target), read_all(whole));
        EXPECT_EQ(testsupport::entries_of(out_), std::vector<std::string>{name});
        fs::remove(target);
    }
}

TEST_F(ConvertNothingLost, JpegListKeepsTheOldFiles)
{
    ASSERT_EQ(convert(dir_.file("whole.jpg")), 0);
    const std::uintmax_t plain = fs::file_size(dir_.file("whole_00001.jpg"));
    const std::uintmax_t noisy = fs::file_size(dir_.file("whole_00002.jpg"));
    const long limit_kib = static_cast<long>((plain + noisy) / 2 / 1024);
    ASSERT_LT(plain, static_cast<std::uintmax_t>(limit_kib) * 1024);
    ASSERT_GT(noisy, static_cast<std::uintmax_t>(limit_kib) * 1024);

    write_all(out_ + "/take_00001.jpg", "old first");
    write_all(out_ + "/take_00002.jpg", "old second");
    EXPECT_EQ(convert(out_ + "/take.jpg", limit_kib), 1);
    EXPECT_NE(err().find("take_00002.jpg"), std::string::npos) << err();
    // The list is written as a whole: the first picture, written anew
    // before the second failed, does not replace its old file either.
    EXPECT_EQ(read_all(out_ + "/take_00001.jpg"), "old first");
    EXPECT_EQ(read_all(out_ + "/take_00002.jpg"), "old second");
    EXPECT_EQ(testsupport::entries_of(out_),
              (std::vector<std::string>{"take_00001.jpg", "take_00002.jpg"}));
}

}  // namespace
