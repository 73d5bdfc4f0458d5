// A program of the animator's run after each capture, take back and export
// (a copy to a server, a light cue): started directly with posix_spawn (no
// shell, nothing read as a command line) with its arguments from a list in
// which {file}, {number} and {event} stand for the capture's full path, its
// number and the event's name. It runs in the background, in a process
// group of its own, its output appended to a log; one that passes its time
// limit is killed with its group. A thread of the runner's own waits for
// the programs, so nobody else ever does: the window takes what happened
// with take_outcomes().
#ifndef ZIVO_STATION_HOOK_RUNNER_H
#define ZIVO_STATION_HOOK_RUNNER_H

#include <condition_variable>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

struct HookSettings {
    std::string program;             // "" : no program
    std::vector<std::string> args;   // with {file}, {number}, {event}
    int time_limit = 30;             // seconds, 1 to 3600
};

// The preference file's lines: "program = PATH", "arg = TEXT" (one per
// argument, in order; none gives {file} {number} {event}), "time_limit =
// SECONDS", "#" comments. Lines refused are said in `problems` with their
// numbers.
void hook_settings_parse(const std::string& text, HookSettings& settings,
                         std::vector<std::string>& problems);

// The arguments for one event, the placeholders replaced.
std::vector<std::string> hook_arguments(const HookSettings& settings, const std::string& event,
                                        const std::string& file, int number);

struct HookOutcome {
    std::string event;
    std::string file;
    bool ok = false;
    std::string what;  // Portuguese: how it ended when it failed
};

constexpr size_t kHookMaxRunning = 8;

class HookRunner {
public:
    HookRunner() = default;
    HookRunner(const HookRunner&) = delete;
    HookRunner& operator=(const HookRunner&) = delete;
    ~HookRunner();

    void configure(const HookSettings& settings, const std::string& log_path);
    bool enabled() const { return !settings_.program.empty(); }
    // Starts the program for an event; false with the reason when it could
    // not start (no such program, too many still running...).
    bool run(const std::string& event, const std::string& file, int number, std::string& why);
    std::vector<HookOutcome> take_outcomes();
    size_t running() const;

private:
    struct Child {
        pid_t pid;
        double deadline;  // monotonic seconds
        bool killed;
        std::string event, file;
    };
    void watch();

    HookSettings settings_;
    std::string log_path_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Child> children_;
    std::vector<HookOutcome> outcomes_;
    std::thread watcher_;
    bool stopping_ = false;
};

#endif
