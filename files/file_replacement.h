// Writing a file so that a failed write never costs the file it replaces:
// the new contents go to a temporary file in the same directory, which takes
// the target's name only once everything was written and flushed to disk.
// Until then the old file is untouched; on failure, or when the object goes
// away uncommitted, the temporary file is removed.
//
// A target that exists and is not a regular file (a device, a FIFO) cannot
// be replaced this way and is written in place.
#ifndef ZIVO_FILES_FILE_REPLACEMENT_H
#define ZIVO_FILES_FILE_REPLACEMENT_H

#include <cstdio>
#include <string>

class FileReplacement {
public:
    explicit FileReplacement(const std::string& target);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Creates the temporary file. False (errno tells why) when the target's
    // directory takes no new file.
    bool open();
    // The file to write: the temporary file, or the target written in place.
    const std::string& path() const { return write_path_; }
    // The file as a stdio stream for writing, owned by this object; null when
    // it cannot be had.
    std::FILE* stream();
    // Flushes and syncs what was written, gives the file the target's
    // permissions and renames it over the target. False when any step
    // failed: the temporary file is then gone and the target as it was.
    bool commit();

private:
    void discard();

    std::string target_;      // the name the caller gave
    std::string final_path_;  // the file that gets replaced (a link's target)
    std::string write_path_;
    int fd_ = -1;
    std::FILE* stream_ = nullptr;
    bool in_place_ = false;
    bool pending_ = false;  // a temporary file exists that is not committed
};

#endif
