/*
 * Splits paths at their last slash, syncs directories and works out the settings folder from the
 * environment.
 */
#include "files/file_paths.h"

#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

std::string path_directory(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // In "/a" nothing comes before the slash, hence "/"; "/a/b" gives "/a".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string path_file_name(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void sync_directory(const std::string& dir)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        // Until the directory itself is synced, a power cut can undo a rename.
        fsync(fd);
        ::close(fd);
    }
}

std::string user_config_dir()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative or empty value is passed over and HOME is tried.
    if (config != nullptr && config[0] == '/')
        return std::string(config) + "/zivo";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        return "";
    return std::string(home) + "/.config/zivo";
}
