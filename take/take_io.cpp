/*
 * Makes the disk changes of a take and counts steps on the way, so that a set kill point can end
 * the process between them. Results come back as 0 or an errno value, except from the folder sync,
 * which reports nothing. A replacement is written to a hidden temporary file in the same folder
 * and renamed over the old one last.
 */
#include "take/take_io.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<long> steps{0};
std::atomic<long> kill_at{-1};

mode_t new_file_mode()
{
    // umask can only be read by setting it, so it is set and put straight back. A mask of 027
    // gives 0640.
    const mode_t mask = umask(022);
    umask(mask);
    return 0666 & ~mask;
}

std::string folder_of(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void take_io_step()
{
    const long now = ++steps;
    // The count is raised before the step's work, so a kill point of 3 ends the process with two
    // steps done. The initial -1 matches no step.
    if (now == kill_at.load())
        ::kill(::getpid(), SIGKILL);
}

long take_io_steps()
{
    return steps.load();
}

void take_io_kill_at(long step)
{
    kill_at = step;
}

int take_io_move(const std::string& from, const std::string& to)
{
    take_io_step();
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without that rename: a second link, then the first goes.
    if (link(from.c_str(), to.c_str()) != 0)
        return errno;
    unlink(from.c_str());
    return 0;
}

int take_io_replace(const std::string& path, const std::string& text, bool synced)
{
    const size_t slash = path.rfind('/');
    std::string temp = folder_of(path) + "/." + path.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
    take_io_step();
    const int fd = mkostemp(&temp[0], O_CLOEXEC);
    if (fd < 0)
        return errno;
    // mkostemp makes the file 0600; this gives it the mode of an ordinary new file.
    fchmod(fd, new_file_mode());
    int err = 0;
    take_io_step();
    for (size_t done = 0; done < text.size() && err == 0;) {
        // A short write moves `done` on by what was taken; EINTR leaves it, and the loop tries
        // again.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno != EINTR)
            err = errno;
        else if (n > 0)
            done += size_t(n);
    }
    take_io_step();
    if (err == 0 && synced && fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0) {
        take_io_step();
        if (std::rename(temp.c_str(), path.c_str()) != 0)
            err = errno;
    }
    if (err != 0) {
        ::unlink(temp.c_str());
        return err;
    }
    if (synced)
        take_io_sync_dir(folder_of(path));
    return 0;
}

void take_io_sync_dir(const std::string& dir)
{
    take_io_step();
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        ::close(fd);
    }
}

int take_io_mkdir(const std::string& dir)
{
    take_io_step();
    return ::mkdir(dir.c_str(), 0777) == 0 ? 0 : errno;
}

int take_io_unlink(const std::string& path)
{
    take_io_step();
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}
