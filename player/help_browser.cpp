#include "player/help_browser.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const kBrowsers[] = {"firefox", "xdg-open", "x-www-browser", "firefox-esr"};

// What the shell searches when PATH is unset.
const char kDefaultPath[] = "/usr/local/bin:/usr/bin:/bin";

bool is_executable_file(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

// As the shell finds a command: each directory in turn, an empty entry
// meaning the current directory.
bool on_path(const char* name, const std::string& search_path)
{
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type end = search_path.find(':', start);
        std::string dir = search_path.substr(start, end - start);
        if (dir.empty())
            dir = ".";
        if (is_executable_file(dir + "/" + name))
            return true;
        if (end == std::string::npos)
            return false;
        start = end + 1;
    }
}

// The path as it is when the shell takes every character literally (the
// installed manual's path always is), otherwise in single quotes.
std::string shell_word(const std::string& text)
{
    static const char kPlain[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._-+,:@%";
    if (!text.empty() && text.find_first_not_of(kPlain) == std::string::npos)
        return text;
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::string help_command(const std::string& manual, const char* search_path)
{
    const std::string path = search_path != nullptr ? search_path : kDefaultPath;
    for (const char* browser : kBrowsers)
        if (on_path(browser, path))
            return std::string(browser) + " " + shell_word(manual) + " &";
    return std::string();
}

bool open_manual(const std::string& manual)
{
    const std::string command = help_command(manual, std::getenv("PATH"));
    if (command.empty()) {
        std::fprintf(stderr,
                     "No web browser found (firefox, xdg-open, x-www-browser, firefox-esr) "
                     "to open %s\n",
                     manual.c_str());
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "Could not start the web browser: %s\n", std::strerror(errno));
        return false;
    }
    if (child == 0) {
        // The shell runs in a grandchild, which init adopts when this child
        // ends at once. Neither runs the parent's exit handlers (they would
        // touch its X connection).
        if (fork() == 0) {
            const int status = std::system(command.c_str());
            static_cast<void>(status);
        }
        _exit(0);
    }
    int status;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}
