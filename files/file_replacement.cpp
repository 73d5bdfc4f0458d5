#include "files/file_replacement.h"

#include "files/file_paths.h"
#include "files/temporary_files.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Permissions a file created by fopen would get.
mode_t new_file_mode()
{
    // Reading the mask means setting it: put it straight back. Nothing else
    // in the process creates files at the same time.
    const mode_t mask = umask(022);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

FileReplacement::FileReplacement(const std::string& target)
    : target_(target), final_path_(target), write_path_(target)
{
}

FileReplacement::~FileReplacement()
{
    discard();
}

bool FileReplacement::open()
{
    struct stat old {};
    const bool exists = ::stat(target_.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        in_place_ = true;
        write_path_ = target_;
        return true;
    }
    // A link stays a link: the file it points to is the one replaced.
    if (exists) {
        char* resolved = realpath(target_.c_str(), nullptr);
        if (resolved != nullptr) {
            final_path_ = resolved;
            std::free(resolved);
        }
    }

    std::string name = path_file_name(final_path_);
    if (name.size() > NAME_MAX - 8)
        name = "zivo";
    std::string temp = path_directory(final_path_) + "/." + name + ".XXXXXX";
    fd_ = mkostemp(&temp[0], O_CLOEXEC);
    if (fd_ < 0)
        return false;
    write_path_ = temp;
    pending_ = true;
    temporary_file_add(write_path_.c_str());

    if (exists) {
        fchmod(fd_, old.st_mode & 07777);
        // Only root can give the file back to its owner; anyone else who may
        // replace it gets it under their own name, as with any new file.
        if (fchown(fd_, old.st_uid, old.st_gid) != 0) {
        }
    } else {
        fchmod(fd_, new_file_mode());
    }
    return true;
}

std::FILE* FileReplacement::stream()
{
    if (stream_ != nullptr)
        return stream_;
    if (in_place_) {
        stream_ = std::fopen(target_.c_str(), "wb");
    } else if (fd_ >= 0) {
        stream_ = fdopen(fd_, "wb");
        if (stream_ != nullptr)
            fd_ = -1;  // the stream owns it now
    }
    return stream_;
}

bool FileReplacement::commit()
{
    bool ok = true;
    if (stream_ != nullptr) {
        ok = std::fflush(stream_) == 0;
        if (!in_place_)
            ok = fsync(fileno(stream_)) == 0 && ok;
        ok = std::fclose(stream_) == 0 && ok;
        stream_ = nullptr;
    }
    if (fd_ >= 0) {
        ok = fsync(fd_) == 0 && ok;
        ok = close(fd_) == 0 && ok;
        fd_ = -1;
    }
    if (in_place_)
        return ok;
    if (!pending_)
        return false;
    if (!ok || std::rename(write_path_.c_str(), final_path_.c_str()) != 0) {
        const int saved = errno;
        discard();
        errno = saved;
        return false;
    }
    pending_ = false;
    temporary_file_remove(write_path_.c_str());
    sync_directory(path_directory(final_path_));
    return true;
}

void FileReplacement::discard()
{
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (pending_) {
        unlink(write_path_.c_str());
        temporary_file_remove(write_path_.c_str());
        pending_ = false;
    }
}
