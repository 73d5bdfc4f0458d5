/*
 * Turns a short settings text into a command with arguments and runs it in the background for each
 * event. run() builds the arguments, spawns the process and records it in children_; watch(), on a
 * thread started by the first successful spawn, reaps or kills it and puts the result in
 * outcomes_, which take_outcomes() empties. One mutex covers the settings and both lists, and
 * wake_ tells the watcher of a new child or of the end. Until configure() has given a program,
 * run() starts nothing.
 */
#include "station/hook_runner.h"

#include "texts/station_texts.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Seconds on a clock that is never set, so a change of the system's time cannot shift a deadline.
double monotonic()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return "";
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

void replace_all(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
}

}  // namespace

// Adds to `s` instead of resetting it: args accumulate, later program and time_limit lines replace
// earlier ones, and a refused line leaves its setting as it was. The numbers in `problems` count
// blank and comment lines too.
void hook_settings_parse(const std::string& text, HookSettings& s,
                         std::vector<std::string>& problems)
{
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        line = trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            problems.push_back(texts::format(texts::hook_line_missing_equals, number));
            continue;
        }
        // Split at the first equals sign, so "arg = a=b" gives the value "a=b".
        const std::string name = trim(line.substr(0, eq));
        const std::string value = trim(line.substr(eq + 1));
        if (name == "program") {
            if (value.empty() || value[0] != '/')
                problems.push_back(texts::format(texts::hook_program_not_full_path, number));
            else
                s.program = value;
        } else if (name == "arg") {
            s.args.push_back(value);
        } else if (name == "time_limit") {
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            // *end catches text after the digits, as in "30s"; a number too large for long comes
            // back as LONG_MAX and fails the upper limit.
            if (value.empty() || *end != '\0' || n < 1 || n > 3600)
                problems.push_back(texts::format(texts::hook_time_limit_out_of_range, number));
            else
                s.time_limit = int(n);
        } else {
            problems.push_back(texts::format(texts::hook_unknown_name, number, name));
        }
    }
}

// Each entry stays one argument, spaces included. With file "/a/b" and number 7, "{file}:{number}"
// becomes "/a/b:7".
std::vector<std::string> hook_arguments(const HookSettings& s, const std::string& event,
                                        const std::string& file, int number)
{
    std::vector<std::string> args =
        s.args.empty() ? std::vector<std::string>{"{file}", "{number}", "{event}"} : s.args;
    for (std::string& a : args) {
        // One pass per name, over the text as given: a file named
        // "{event}" stays as it is.
        std::string out;
        for (size_t i = 0; i < a.size();) {
            // compare() stops at the end of the text, so a cut placeholder such as "{fil" is
            // copied as it is.
            if (a.compare(i, 6, "{file}") == 0) {
                out += file;
                i += 6;
            } else if (a.compare(i, 8, "{number}") == 0) {
                out += std::to_string(number);
                i += 8;
            } else if (a.compare(i, 7, "{event}") == 0) {
                out += event;
                i += 7;
            } else {
                out += a[i++];
            }
        }
        a = out;
    }
    return args;
}

// stopping_ changes under the lock, or the watcher could miss it between its test and its sleep.
// The join comes after the release, because watch() needs the lock to leave. Programs still
// running are left to go on.
HookRunner::~HookRunner()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (watcher_.joinable())
        watcher_.join();
}

void HookRunner::configure(const HookSettings& settings, const std::string& log_path)
{
    std::lock_guard<std::mutex> lock(mutex_);
    settings_ = settings;
    log_path_ = log_path;
}

size_t HookRunner::running() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return children_.size();
}

// True with no program set, as there is nothing to start. The lock is held to the end, so the
// watcher never sees a child half recorded.
bool HookRunner::run(const std::string& event, const std::string& file, int number,
                     std::string& why)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (settings_.program.empty())
        return true;
    if (children_.size() >= kHookMaxRunning) {
        why = texts::format(texts::hooks_still_running, kHookMaxRunning);
        return false;
    }
    std::vector<std::string> args = hook_arguments(settings_, event, file, number);
    // The program's path becomes argv[0]. It goes in before the pointers are taken, since a later
    // insert would move the strings they point into.
    args.insert(args.begin(), settings_.program);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);

    // The output goes to the log after a line that says which run it is.
    const int log = log_path_.empty() ? -1
                                      : open(log_path_.c_str(),
                                             O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    // With no log path, or a log that will not open, the program still runs and its output goes to
    // /dev/null.
    if (log >= 0) {
        char when[32];
        const std::time_t now = std::time(nullptr);
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
        std::string head = std::string("--- ") + when + " " + event + ":";
        for (const std::string& a : args)
            head += " " + a;
        head += "\n";
        [[maybe_unused]] const ssize_t n = write(log, head.data(), head.size());
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (log >= 0) {
        // The log is close-on-exec but copies made by dup2 are not, so the program keeps it only
        // as 1 and 2.
        posix_spawn_file_actions_adddup2(&actions, log, 1);
        posix_spawn_file_actions_adddup2(&actions, log, 2);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A group of its own: killed at the time limit with whatever it started.
    sigset_t defaults;
    // Ignored signals and the signal mask pass on to a spawned program, so it gets the defaults
    // for these three and an empty mask.
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    // 0 asks for a new group numbered like the child's pid, which lets watch() kill the group with
    // -pid.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF |
                                        POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int err = posix_spawn(&pid, settings_.program.c_str(), &actions, &attr, argv.data(),
                                environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (log >= 0)
        close(log);
    // posix_spawn() returns its error number instead of setting errno.
    if (err != 0) {
        why = settings_.program + ": " + std::strerror(err);
        return false;
    }
    // Started at 100.0 with a limit of 30, the child gets the deadline 130.0.
    children_.push_back({pid, monotonic() + settings_.time_limit, false, event, file});
    if (!watcher_.joinable())
        watcher_ = std::thread([this] { watch(); });
    // With no children the watcher sleeps without a timeout, so it has to be told.
    wake_.notify_all();
    return true;
}

std::vector<HookOutcome> HookRunner::take_outcomes()
{
    std::vector<HookOutcome> out;
    std::lock_guard<std::mutex> lock(mutex_);
    out.swap(outcomes_);
    return out;
}

// Polls its own children only (never "any child"), every 20 ms while one
// runs: a program ended is reaped at once, one past its limit is killed
// with its group and then reaped.
void HookRunner::watch()
{
    // The lock is released only inside the two waits, which is when run() and take_outcomes() get
    // their turn.
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        if (children_.empty()) {
            wake_.wait(lock, [this] { return stopping_ || !children_.empty(); });
            continue;
        }
        const double now = monotonic();
        for (auto it = children_.begin(); it != children_.end();) {
            int status = 0;
            // Gives 0 while the child runs, its pid once it has ended, and -1 if it cannot be
            // waited for.
            const pid_t done = waitpid(it->pid, &status, WNOHANG);
            if (done == 0) {
                // A killed child stays listed until a later round reaps it; the flag keeps the
                // signal from being sent again.
                if (!it->killed && now >= it->deadline) {
                    kill(-it->pid, SIGKILL);
                    it->killed = true;
                }
                ++it;
                continue;
            }
            HookOutcome o{it->event, it->file, false, ""};
            // Tested first, or a timeout would be reported as a death by SIGKILL.
            if (it->killed)
                o.what = texts::tr(texts::hook_timed_out);
            else if (done < 0)
                o.what = texts::format(texts::hook_not_followed, std::strerror(errno));
            else if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                o.ok = true;
            else if (WIFEXITED(status))
                o.what = texts::format(texts::hook_exit_code, WEXITSTATUS(status));
            else
                o.what = texts::format(texts::hook_killed_by_signal, strsignal(WTERMSIG(status)));
            outcomes_.push_back(o);
            it = children_.erase(it);
        }
        // Only stopping_ cuts this short; a new child waits for the next round.
        wake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return stopping_; });
    }
}
