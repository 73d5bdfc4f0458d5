// A fresh scratch directory for a test, removed with everything in it.
#ifndef ZIVO_TESTS_TEMP_DIR_H
#define ZIVO_TESTS_TEMP_DIR_H

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

// Ties the directory's life to the object's: paths taken from it hold only until destruction.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "zivo_test")
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
        // mkdtemp replaces the X's in place, so it needs a writable buffer.
        char* made = mkdtemp(&pattern[0]);
        path_ = made ? made : "";
    }
    ~TempDir()
    {
        // Passing an error_code keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    // A copy's destructor would remove the directory while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace testsupport

#endif
