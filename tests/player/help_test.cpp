// The Help button: which browser opens the manual, and that opening it
// leaves the process's own children alone.
#include "player/help_browser.h"
#include "player/zivo_player_ui.h"
#include "tests/support/captured_output.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const kBrowsers[] = {"firefox", "xdg-open", "x-www-browser", "firefox-esr"};

// A directory of stand-in browsers that write "NAME ARGUMENT" to a log.
class StandIns {
public:
    explicit StandIns(const std::set<std::string>& names) : dir_("zivo_help")
    {
        for (const std::string& name : names) {
            const std::string path = dir_.file(name);
            std::ofstream(path) << "#!/bin/sh\nprintf '%s %s\\n' " << name << " \"$1\" >>'"
                                << log() << "'\n";
            chmod(path.c_str(), 0755);
        }
    }
    const std::string& path() const { return dir_.path(); }
    std::string log() const { return dir_.file("browser.log"); }

    // The log's lines, once it has `n` of them (or after a generous wait).
    std::vector<std::string> wait_for_lines(size_t n) const
    {
        std::vector<std::string> lines;
        for (int i = 0; i < 600; i++) {
            lines.clear();
            std::ifstream in(log());
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            if (lines.size() >= n)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return lines;
    }

private:
    testsupport::TempDir dir_;
};

// Sets PATH for one test and puts the old value back.
class PathSetting {
public:
    explicit PathSetting(const std::string& value) : old_(std::getenv("PATH") ? std::getenv("PATH") : "")
    {
        setenv("PATH", value.c_str(), 1);
    }
    ~PathSetting() { setenv("PATH", old_.c_str(), 1); }

private:
    std::string old_;
};

bool has_no_children()
{
    int status;
    return waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

TEST(Help, FirstBrowserFoundWinsInOrder)
{
    const std::string manual = "/usr/local/share/zivo/manual/zivo_player_pt.html";
    const struct {
        std::set<std::string> present;
        std::string chosen;
    } cases[] = {
        {{"firefox", "xdg-open", "x-www-browser", "firefox-esr"}, "firefox"},
        {{"xdg-open", "x-www-browser", "firefox-esr"}, "xdg-open"},
        {{"x-www-browser", "firefox-esr"}, "x-www-browser"},
        {{"firefox-esr"}, "firefox-esr"},
        {{"firefox-esr", "firefox"}, "firefox"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        StandIns bin(c.present);
        const std::string expected = c.chosen.empty() ? "" : c.chosen + " " + manual + " &";
        EXPECT_EQ(help_command(manual, bin.path().c_str()), expected) << c.chosen;
    }
    // The directories of a PATH are searched in order.
    StandIns first({"x-www-browser"}), second({"firefox"});
    EXPECT_EQ(help_command(manual, (first.path() + ":" + second.path()).c_str()),
              "firefox " + manual + " &");
}

TEST(Help, OnlyExecutableFilesCount)
{
    StandIns bin({"firefox-esr"});
    std::ofstream(bin.path() + "/firefox") << "not a program\n";  // not executable
    mkdir((bin.path() + "/xdg-open").c_str(), 0755);              // a directory
    EXPECT_EQ(help_command("/m.html", bin.path().c_str()), "firefox-esr /m.html &");
}

TEST(Help, ButtonOpensTheManualAndLeavesChildStatusesAlone)
{
    StandIns bin({"firefox"});
    PathSetting path(bin.path());  // no real browser, whatever this machine has
    ZivoPlayerUI ui{};
    // No display is needed until the window is shown; the window owns the
    // widgets.
    std::unique_ptr<Fl_Double_Window> window(ui.make_window());

    ui.btn_manual->do_callback();
    const std::vector<std::string> lines = bin.wait_for_lines(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "firefox " ZIVO_DATA_DIR "/manual/zivo_player_pt.html");

    // Nothing is left for this process to reap, and its own children are
    // still its own to wait for.
    EXPECT_TRUE(has_no_children());
    struct sigaction sa;
    ASSERT_EQ(sigaction(SIGCHLD, nullptr, &sa), 0);
    EXPECT_EQ(sa.sa_handler, SIG_DFL);
    EXPECT_EQ(sa.sa_flags & SA_NOCLDWAIT, 0);
    const int status = std::system("exit 3");
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 3);
}

TEST(Help, FallbackRunsInTheSameWayAndAPathIsOneArgument)
{
    StandIns bin({"x-www-browser"});
    PathSetting path(bin.path());  // no real browser, whatever this machine has
    const std::string manual = bin.path() + "/my manual's page.html";
    EXPECT_TRUE(open_manual(manual));
    const std::vector<std::string> lines = bin.wait_for_lines(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "x-www-browser " + manual);
    EXPECT_TRUE(has_no_children());
}

TEST(Help, NoBrowserSaysSoOnOneLine)
{
    StandIns bin({});
    PathSetting path(bin.path());
    bool opened = true;
    const std::string said = stderrOf([&] { opened = open_manual("/m.html"); });
    EXPECT_FALSE(opened);
    EXPECT_EQ(said,
              "No web browser found (firefox, xdg-open, x-www-browser, firefox-esr) to open "
              "/m.html\n");
    EXPECT_TRUE(has_no_children());
}

}  // namespace
