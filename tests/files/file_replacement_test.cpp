// Replacing a file through a temporary one: what the target looks like
// after a commit, and after a write that was given up.
#include "files/file_replacement.h"

#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testsupport::entries_of;

std::string read_all(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool replace_with(const std::string& target, const std::string& text)
{
    FileReplacement file(target);
    if (!file.open() || file.stream() == nullptr)
        return false;
    std::fputs(text.c_str(), file.stream());
    return file.commit();
}

mode_t mode_of(const std::string& path)
{
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// The replaced file keeps its permissions, a link stays a link to the
// replaced file, and a new file gets the permissions fopen would give it.
TEST(FileReplacement, CommitTakesTheTargetsPlace)
{
    testsupport::TempDir dir;
    const std::string target = dir.file("settings.xml"), link = dir.file("link.xml");
    std::ofstream(target) << "old";
    chmod(target.c_str(), 0640);
    fs::create_symlink("settings.xml", link);

    EXPECT_TRUE(replace_with(link, "new"));
    EXPECT_EQ(read_all(target), "new");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(mode_of(target), 0640u);

    const mode_t mask = umask(027);
    EXPECT_TRUE(replace_with(dir.file("fresh"), "x"));
    umask(mask);
    EXPECT_EQ(mode_of(dir.file("fresh")), 0640u);
    EXPECT_EQ(entries_of(dir.path()), (std::vector<std::string>{"fresh", "link.xml", "settings.xml"}));
}

// Given up (never committed, or a write that fails part way): the old file
// is untouched and the temporary file gone.
TEST(FileReplacement, AFailedWriteLeavesTheOldFile)
{
    testsupport::TempDir dir;
    const std::string target = dir.file("take.avi");
    std::ofstream(target) << "old contents";
    {
        FileReplacement file(target);
        ASSERT_TRUE(file.open());
        EXPECT_NE(file.path(), target);
        std::fputs("half", file.stream());
    }
    EXPECT_EQ(read_all(target), "old contents");
    EXPECT_EQ(entries_of(dir.path()), std::vector<std::string>{"take.avi"});

    {
        testsupport::FileSizeLimit limit(100);
        EXPECT_FALSE(replace_with(target, std::string(1000, 'n')));
    }
    EXPECT_EQ(read_all(target), "old contents");
    EXPECT_EQ(entries_of(dir.path()), std::vector<std::string>{"take.avi"});

    FileReplacement nowhere(dir.file("missing/take.avi"));
    EXPECT_FALSE(nowhere.open());
}

// What is not a regular file cannot be replaced: it is written in place.
TEST(FileReplacement, DevicesAreWrittenInPlace)
{
    FileReplacement null_device("/dev/null");
    ASSERT_TRUE(null_device.open());
    EXPECT_EQ(null_device.path(), "/dev/null");
    ASSERT_NE(null_device.stream(), nullptr);
    EXPECT_TRUE(null_device.commit());
    EXPECT_FALSE(replace_with("/dev/full", "x"));
}

}  // namespace
