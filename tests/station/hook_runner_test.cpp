/*
 * Checks how hook settings are read and runs real shell scripts through HookRunner. The fixture
 * gives each test a directory of its own, writes the scripts there and removes everything
 * afterwards. A runner is configured first, then run() starts a program or refuses with a reason,
 * and the result is collected later by polling take_outcomes(). So a failure to start shows at
 * once, while an exit code or a passed time limit shows only in an outcome.
 */
#include "station/hook_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

class HookRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name into this array, so it has to be writable and not a
        // literal.
        char templ[] = "/tmp/zivo-hook-test.XXXXXX";
        dir_ = mkdtemp(templ);
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    // Returns the full path, which is the form HookSettings wants for a program.
    std::string script(const std::string& name, const std::string& body)
    {
        const std::string path = dir_ + "/" + name;
        // The stream is a temporary and closes at the end of this statement; a script still open
        // for writing could not be executed.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        chmod(path.c_str(), 0755);
        return path;
    }
    // A file that does not exist reads as "", which the checks further down rely on.
    static std::string read(const std::string& path)
    {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The outcomes within `seconds`, once `count` are there.
    static std::vector<HookOutcome> outcomes(HookRunner& runner, size_t count, double seconds)
    {
        // Fewer than `count` come back when time runs out, so each caller checks the size.
        std::vector<HookOutcome> all;
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (all.size() < count && Clock::now() < end) {
            for (HookOutcome& o : runner.take_outcomes())
                all.push_back(o);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return all;
    }
    std::string dir_;
};

TEST(HookSettings, LinesOfThePreferenceFile)
{
    HookSettings s;
    std::vector<std::string> problems;
    hook_settings_parse("# copy each capture\n"
                        "program = /usr/local/bin/copy\n"
                        "arg = --to=server:{event}\n"
                        "arg =\n"
                        "arg = {file}\n"
                        "time_limit = 5\n"
                        "program = copy\n"          // not a full path
                        "time_limit = 0\n"
                        "time_limit = 3601\n"
                        "time_limit = 2s\n"
                        "shell = yes\n"
                        "arg {file}\n",
                        s, problems);
    // The later bad lines leave the good values before them standing: the program and the limit of
    // 5 are unchanged.
    EXPECT_EQ(s.program, "/usr/local/bin/copy");
    EXPECT_EQ(s.args, (std::vector<std::string>{"--to=server:{event}", "", "{file}"}));
    EXPECT_EQ(s.time_limit, 5);
    // One for each of the last six lines: the bare name, 0, 3601, "2s", the unknown key and the
    // line without an equals sign.
    EXPECT_EQ(problems.size(), 6u);
    EXPECT_EQ(hook_arguments(s, "captured", "/t/take_00001.jpg", 1),
              (std::vector<std::string>{"--to=server:captured", "", "/t/take_00001.jpg"}));
    // Without arguments: the file, its number, the event. A name that looks
    // like a placeholder stays as it is.
    HookSettings plain;
    EXPECT_EQ(hook_arguments(plain, "taken_back", "/t/{event} $(x)", 12),
              (std::vector<std::string>{"/t/{event} $(x)", "12", "taken_back"}));
}

// The arguments reach the program as they are: nothing read by a shell.
TEST_F(HookRunnerTest, ArgumentsArriveWholeAndOutputIsLogged)
{
    const std::string out = dir_ + "/args";
    HookSettings s;
    // Each argument is written on its own line in brackets, so one split at a space would show as
    // two. The final echo goes to standard output, which belongs in the log.
    s.program = script("hook", "for a in \"$@\"; do echo \"[$a]\" >>'" + out + "'; done\necho said");
    HookRunner runner;
    runner.configure(s, dir_ + "/hooks.log");
    // If a shell read this name, the part in $( ) would create the file "pwned", which is looked
    // for below.
    const std::string file = dir_ + "/take $(touch " + dir_ + "/pwned); `x` 'q' \"d\".jpg";
    std::string why;
    ASSERT_TRUE(runner.run("captured", file, 7, why)) << why;
    const auto done = outcomes(runner, 1, 10);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_TRUE(done[0].ok) << done[0].what;
    EXPECT_EQ(read(out), "[" + file + "]\n[7]\n[captured]\n");
    struct stat st {};
    EXPECT_NE(stat((dir_ + "/pwned").c_str(), &st), 0) << "something read the name as a command";
    const std::string log = read(dir_ + "/hooks.log");
    EXPECT_NE(log.find("--- "), std::string::npos) << log;
    EXPECT_NE(log.find(" captured: " + s.program), std::string::npos) << log;
    EXPECT_NE(log.find("\nsaid\n"), std::string::npos) << log;
}

TEST_F(HookRunnerTest, FailuresAreSaidAndAHangingProgramIsKilledAtItsLimit)
{
    HookSettings s;
    s.time_limit = 1;
    HookRunner runner;

    s.program = dir_ + "/no-such-program";
    runner.configure(s, dir_ + "/hooks.log");
    std::string why;
    // A program that cannot be started is refused by run() itself, and the reason names it; no
    // outcome is awaited for it.
    EXPECT_FALSE(runner.run("captured", "/x.jpg", 1, why));
    EXPECT_NE(why.find("no-such-program"), std::string::npos) << why;

    s.program = script("fails", "exit 3");
    runner.configure(s, dir_ + "/hooks.log");
    ASSERT_TRUE(runner.run("captured", "/x.jpg", 1, why)) << why;
    auto done = outcomes(runner, 1, 10);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_FALSE(done[0].ok);
    EXPECT_NE(done[0].what.find("código 3"), std::string::npos) << done[0].what;

    // It hangs, and what it started hangs too: both end at the limit, and
    // starting it never waited.
    const std::string child_pid = dir_ + "/child";
    // The script starts a sleep in the background, writes down its process id from $! and then
    // hangs itself, so there are two processes to end.
    s.program = script("hangs", "sleep 100 & echo $! >'" + child_pid + "'\nsleep 100");
    runner.configure(s, dir_ + "/hooks.log");
    const auto t0 = Clock::now();
    ASSERT_TRUE(runner.run("captured", "/x.jpg", 1, why)) << why;
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - t0).count(), 0.1);
    done = outcomes(runner, 1, 10);
    const double took = std::chrono::duration<double>(Clock::now() - t0).count();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_NE(done[0].what.find("limite de tempo"), std::string::npos) << done[0].what;
    // A little under the limit of 1 second, to leave room for the clocks; the upper bound is far
    // below the 100 seconds of the sleep.
    EXPECT_GE(took, 0.9);
    EXPECT_LT(took, 3.0);
    const pid_t child = std::atoi(read(child_pid).c_str());
    // An unwritten id file reads as "" and gives 0, which stops the test here before it looks up
    // the wrong process.
    ASSERT_GT(child, 0);
    // Gone, or a zombie nobody here reaps (its parent was killed with it).
    auto alive = [child] {
        const std::string stat = read("/proc/" + std::to_string(child) + "/stat");
        // The state letter follows the program's name in parentheses. That name may itself hold a
        // parenthesis, so the last one is searched for: in "42 (sleep) S" the letter is two places
        // after it. A process that is gone has no file and counts as not alive.
        const size_t paren = stat.rfind(')');
        return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z';
    };
    for (int i = 0; i < 100 && alive(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(alive()) << "what the program started outlived it";
    EXPECT_EQ(runner.running(), 0u);
}

TEST_F(HookRunnerTest, NoMoreThanItsShareRunAtOnce)
{
    HookSettings s;
    s.time_limit = 1;
    s.program = script("slow", "sleep 100");
    HookRunner runner;
    runner.configure(s, "");
    std::string why;
    // Fills every place with programs that would sleep far beyond the limit, so none comes free
    // before the next call is refused.
    for (size_t i = 0; i < kHookMaxRunning; ++i)
        ASSERT_TRUE(runner.run("captured", "/x.jpg", int(i), why)) << why;
    EXPECT_FALSE(runner.run("captured", "/x.jpg", 99, why));
    EXPECT_FALSE(why.empty());
    // All of them are ended by the 1 second limit, and each must give its own outcome.
    EXPECT_EQ(outcomes(runner, kHookMaxRunning, 10).size(), kHookMaxRunning);
    // Once the outcomes are in, the places are free again.
    EXPECT_TRUE(runner.run("captured", "/x.jpg", 100, why)) << why;
}

}  // namespace
