// The take's promise, tried on many sequences: whatever changes are made,
// take.txt, the folder and removed/ agree with a plain model of the take,
// no file ever captured is lost, undo then redo comes back to the same
// take, and a process killed at any file-system step of a change (or of the
// recovery that follows it) leaves a take that opens exactly as before the
// change or as after it.
#include "take/take.h"
#include "take/take_changes.h"
#include "take/take_io.h"
#include "take/take_journal.h"

#include <gtest/gtest.h>

#include "tests/support/captured_output.h"
#include "tests/support/take_model_check.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

long env_number(const char* name, long fallback)
{
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? std::atol(v) : fallback;
}

TEST(TakeModel, RandomChangesAgreeWithThePlainModel)
{
    const unsigned seed = unsigned(env_number("ZIVO_TAKE_SEED", 20261215));
    const long steps = env_number("ZIVO_TAKE_STEPS", 3000);
    Scratch s("take_model");
    Take take;
    ASSERT_TRUE(take_open(take, s.dir));
    TakeHistory history;
    PlainTake plain;
    std::mt19937 random(seed);
    auto pick = [&](int n) { return size_t(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    for (long step = 0; step < steps; ++step) {
        std::string failure;
        const std::string said = take_model_step(take, history, plain, pick, failure);
        ASSERT_EQ(failure, "") << "seed " << seed << ", step " << step << ": " << said;
        const std::string differs = take_model_disagreement(s.dir, plain);
        ASSERT_EQ(differs, "") << "seed " << seed << ", step " << step << ": " << said;
        // Now and then: undo then redo is the same take, file for file.
        if (step % 17 == 0 && history.can_undo()) {
            const auto before = take_snapshot(s.dir);
            TakeView view;
            std::string what, why;
            ASSERT_TRUE(take_undo(take, history, view, what, why)) << why;
            ASSERT_TRUE(take_redo(take, history, view, what, why)) << why;
            ASSERT_EQ(take_snapshot(s.dir), before) << "seed " << seed << ", step " << step;
        }
        // And reopened, the take is the one the model holds.
        if (step % 101 == 0) {
            Take again;
            TakeOpenReport report;
            ASSERT_TRUE(take_open(again, s.dir, report));
            ASSERT_TRUE(same_state(again.shots, plain.now.shots));
            ASSERT_TRUE(again.sound == plain.now.sound);
            ASSERT_TRUE(again.marks == plain.now.marks);
            ASSERT_EQ(take_open_report_text(report), "");
            take.next_number = again.next_number;
        }
    }
}

// The take of every kill case: four captures, one of them with a RAW file.
void base_take(const std::string& dir)
{
    Take take;
    ASSERT_TRUE(take_open(take, dir));
    std::string why;
    ASSERT_TRUE(take_apply(take, plain_capture_edit(take, 0, 2, 1, false), why)) << why;
    ASSERT_TRUE(take_apply(take, plain_capture_edit(take, 2, 1, 2, true), why)) << why;
    ASSERT_TRUE(take_apply(take, plain_capture_edit(take, 3, 1, 3, false), why)) << why;
}

struct KillCase {
    const char* name;
    // Run before the change, in the same process (undo needs its history).
    std::function<void(Take&, TakeHistory&)> prepare;
    std::function<void(Take&, TakeHistory&)> change;
};

void change(Take& take, TakeHistory& history, const TakeEdit& edit)
{
    std::string why;
    take_change(take, history, edit, {}, {}, why);
}

void mark(Take& take, TakeHistory& history, long frame, const char* text)
{
    std::string why;
    take_mark_change(take, history, frame, text, {}, why);
}

void undo(Take& take, TakeHistory& history)
{
    TakeView view;
    std::string what, why;
    take_undo(take, history, view, what, why);
}

void redo(Take& take, TakeHistory& history)
{
    TakeView view;
    std::string what, why;
    take_redo(take, history, view, what, why);
}

const std::vector<KillCase>& kill_cases()
{
    static const std::vector<KillCase> cases = {
        {"capture at the end", nullptr,
         [](Take& t, TakeHistory& h) { change(t, h, plain_capture_edit(t, t.shots.size(), 1, 1, false)); }},
        {"capture with its RAW file after capture 1", nullptr,
         [](Take& t, TakeHistory& h) { change(t, h, plain_capture_edit(t, 1, 1, 1, true)); }},
        {"take back of a hold", [](Take& t, TakeHistory& h) { change(t, h, take_edit_hold(t, 3)); },
         [](Take& t, TakeHistory& h) { change(t, h, take_edit_back(t)); }},
        {"delete of the capture with a RAW file", nullptr,
         [](Take& t, TakeHistory& h) { change(t, h, take_edit_delete(t, 2)); }},
        {"undo of a delete", [](Take& t, TakeHistory& h) { change(t, h, take_edit_delete(t, 1)); },
         undo},
        {"redo of a delete",
         [](Take& t, TakeHistory& h) {
             change(t, h, take_edit_delete(t, 2));
             undo(t, h);
         },
         redo},
        {"undo of a capture",
         [](Take& t, TakeHistory& h) { change(t, h, plain_capture_edit(t, 1, 2, 1, false)); }, undo},
        {"duration", nullptr, [](Take& t, TakeHistory& h) { change(t, h, take_edit_duration(t, 0, 4)); }},
        {"move", nullptr, [](Take& t, TakeHistory& h) { change(t, h, take_edit_move(t, 1, 1)); }},
        {"rate", nullptr, [](Take& t, TakeHistory& h) { change(t, h, take_edit_rate(t, 12)); }},
        {"undo of a turn", [](Take& t, TakeHistory& h) { change(t, h, take_edit_rotation(t, 90)); },
         undo},
        {"a sound replaced",
         [](Take& t, TakeHistory& h) { change(t, h, plain_sound_edit(t, ".wav", 0, true)); },
         [](Take& t, TakeHistory& h) { change(t, h, plain_sound_edit(t, ".ogg", 3, true)); }},
        {"undo of a sound removed",
         [](Take& t, TakeHistory& h) {
             change(t, h, plain_sound_edit(t, ".wav", 0, true));
             change(t, h, take_edit_sound_remove(t));
         },
         undo},
        {"sound shifted", [](Take& t, TakeHistory& h) { change(t, h, plain_sound_edit(t, ".wav", 0, true)); },
         [](Take& t, TakeHistory& h) { change(t, h, take_edit_sound_shift(t, -2)); }},
        {"a mark replaced", [](Take& t, TakeHistory& h) { mark(t, h, 2, "A"); },
         [](Take& t, TakeHistory& h) { mark(t, h, 2, "MBP"); }},
        {"undo of a mark removed",
         [](Take& t, TakeHistory& h) {
             mark(t, h, 1, "O");
             mark(t, h, 1, "");
         },
         undo},
    };
    return cases;
}

void copy_take(const std::string& from, const std::string& to)
{
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

// Runs `work` in a child process killed at its k-th file-system step after
// it starts: true when it was killed, false when it ended first.
bool killed_at(long k, const std::function<void()>& before, const std::function<void()>& work)
{
    const pid_t child = fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stderr);
        if (before)
            before();
        take_io_kill_at(take_io_steps() + k);
        work();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Opens a take after a kill: as before the change or as after it, and the
// report says which when a journal was there.
void expect_before_or_after(const std::string& dir, const std::map<std::string, std::string>& before,
                            const std::map<std::string, std::string>& after, const std::string& where)
{
    const bool journal = fs::exists(take_journal_path(dir));
    Take take;
    TakeOpenReport report;
    stderrOf([&] { ASSERT_TRUE(take_open(take, dir, report)) << where; });
    const auto now = take_snapshot(dir);
    const bool is_before = now == before, is_after = now == after;
    EXPECT_TRUE(is_before || is_after) << where;
    EXPECT_FALSE(fs::exists(take_journal_path(dir))) << where;
    if (journal) {
        EXPECT_FALSE(report.interrupted.empty()) << where;
        EXPECT_EQ(report.finished, is_after) << where;
    }
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_NE(e.path().filename().string()[0], '.') << where << ": " << e.path();
}

TEST(TakeModel, AKillAtAnyStepLeavesTheTakeAsBeforeOrAsAfter)
{
    Scratch s("take_kill");
    const std::string base = s.dir + "/base";
    stderrOf([&] { base_take(base); });
    for (const KillCase& c : kill_cases()) {
        // The take before and after the change, made without a kill.
        const std::string clean = s.dir + "/clean";
        copy_take(base, clean);
        Take take;
        TakeHistory history;
        ASSERT_TRUE(take_open(take, clean));
        if (c.prepare)
            c.prepare(take, history);
        const auto before = take_snapshot(clean);
        c.change(take, history);
        const auto after = take_snapshot(clean);
        ASSERT_NE(before, after) << c.name;

        long k = 1;
        for (; k < 200; ++k) {
            const std::string work = s.dir + "/work";
            copy_take(base, work);
            Take t;
            TakeHistory h;
            const bool killed = killed_at(
                k,
                [&] {
                    take_open(t, work);
                    if (c.prepare)
                        c.prepare(t, h);
                },
                [&] { c.change(t, h); });
            if (!killed) {
                EXPECT_EQ(take_snapshot(work), after) << c.name << ": not killed";
                break;
            }
            const std::string where = std::string(c.name) + ", killed at step " + std::to_string(k);
            // A second kill, during the recovery of the first, at each of its steps.
            if (fs::exists(take_journal_path(work))) {
                for (long r = 1; r < 100; ++r) {
                    const std::string again = s.dir + "/again";
                    copy_take(work, again);
                    Take reopened;
                    const bool killed_again = killed_at(r, nullptr, [&] { take_open(reopened, again); });
                    expect_before_or_after(again, before, after,
                                           where + ", recovery killed at step " + std::to_string(r));
                    if (!killed_again)
                        break;
                }
            }
            expect_before_or_after(work, before, after, where);
        }
        EXPECT_GT(k, 5) << c.name << ": a change has several steps";
        EXPECT_LT(k, 200) << c.name;
    }
}

TEST(TakeModel, AHoldTakenBackKeepsEveryCapture)
{
    Scratch s("take_hold");
    Take take;
    TakeHistory history;
    ASSERT_TRUE(take_open(take, s.dir));
    PlainTake plain;
    std::string why;
    // Captures A and B, B held (take.txt: A, B, B), then the last taken back.
    ASSERT_TRUE(take_change(take, history, plain_capture_edit(take, 0, 2, 1, false), {}, {}, why));
    ASSERT_TRUE(take_change(take, history, take_edit_hold(take, 1), {}, {}, why));
    ASSERT_TRUE(take_change(take, history, take_edit_back(take), {}, {}, why));
    EXPECT_TRUE(fs::exists(s.dir + "/take_00002.jpg")) << "still listed once: it stays";
    EXPECT_FALSE(fs::exists(s.dir + "/removed/take_00002.jpg"));
    TakeView view;
    std::string what;
    ASSERT_TRUE(take_undo(take, history, view, what, why)) << why;
    EXPECT_EQ(take.shots.size(), 3u);
    Take again;
    TakeOpenReport report;
    ASSERT_TRUE(take_open(again, s.dir, report));
    EXPECT_EQ(again.shots.size(), 3u);
    EXPECT_EQ(take_open_report_text(report), "");
}

}  // namespace
