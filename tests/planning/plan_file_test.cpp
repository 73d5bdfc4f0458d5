// The plan's file: what is written reads back the same, whatever the plan;
// a kill at any step of a write leaves the old plan or the new one; a
// damaged file keeps its good lines and says which were skipped and why.
#include "planning/plan_file.h"
#include "planning/plan_history.h"
#include "take/take_io.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

#include <fstream>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::TempDir;

namespace {

// About half the values are rounded to quarters, so 3.3 becomes 3.25; the others keep all their
// digits.
double pick_real(std::mt19937& r, double lo, double hi)
{
    // Values with few digits, as the tools make them, and some that are not.
    std::uniform_real_distribution<double> d(lo, hi);
    const double v = d(r);
    return r() % 2 ? std::round(v * 4) / 4 : v;
}

// Builds a plan that varies with the generator but stays within what the reader accepts, since
// as_written expects no problems. Layers, paths and pins may each be absent, so an empty plan can
// come up too.
Plan random_plan(std::mt19937& r)
{
    Plan plan;
    const int layers = int(r() % 4);
    for (int l = 0; l < layers; ++l) {
        DrawLayer layer;
        // Spaces and accented letters check that a name is read to the end of its line, byte for
        // byte.
        layer.name = l == 0 ? "Arcos" : "camada " + std::to_string(l) + " ção";
        layer.visible = r() % 2;
        layer.opacity = std::round(pick_real(r, 0, 1) * 100) / 100;
        const int items = int(r() % 6);
        for (int i = 0; i < items; ++i) {
            DrawItem item;
            item.kind = DrawKind(r() % kDrawKindCount);
            item.colour = r() & 0xffffff;
            item.width = std::round(pick_real(r, 0, 20));
            item.opacity = pick_real(r, 0, 1);
            // The number of points has to suit the kind: two for a line, arrow or ellipse, 1 to 30
            // for freehand, one for the rest. The reader skips a line item with three points.
            size_t points = 1;
            if (item.kind == DrawKind::Line || item.kind == DrawKind::Arrow ||
                item.kind == DrawKind::Ellipse)
                points = 2;
            else if (item.kind == DrawKind::Freehand)
                points = 1 + r() % 30;
            for (size_t p = 0; p < points; ++p)
                item.points.push_back({pick_real(r, -50, 2000), pick_real(r, -50, 1200)});
            // A text item without text is refused by the reader, so it is given some here.
            if (item.kind == DrawKind::Text)
                item.text = "olhar à esquerda " + std::to_string(i);
            layer.items.push_back(item);
        }
        plan.layers.push_back(layer);
    }
    const int paths = int(r() % 3);
    for (int k = 0; k < paths; ++k) {
        MotionPath path;
        path.colour = r() & 0xffffff;
        path.captures = 1 + int(r() % 30);
        path.spacing = Spacing(r() % kSpacingCount);
        path.first_capture = 1 + int(r() % 50);
        const int keys = 1 + int(r() % 5);
        for (int i = 0; i < keys; ++i)
            path.keys.push_back({pick_real(r, 0, 1920), pick_real(r, 0, 1080)});
        // A chart needs one value per capture; three values for two captures is one of the bad
        // lines tested below.
        if (path.spacing == Spacing::Chart)
            for (int i = 0; i < path.captures; ++i)
                path.chart.push_back(pick_real(r, 0, 1));
        plan.paths.push_back(path);
    }
    const int pins = int(r() % 3);
    // The step of 7 keeps pins apart, the first in 1 to 5 and the second in 8 to 12. Two pins on
    // one capture would be reported as a problem.
    for (int p = 0; p < pins; ++p)
        plan.pins.push_back({p * 7 + 1 + int(r() % 5), pick_real(r, 0, 1)});
    return plan;
}

// Numbers go through "%.10g": what the tools make (quarters, hundredths)
// comes back exactly; the rest within that precision.
Plan as_written(Plan plan)
{
    Plan back;
    std::vector<std::string> problems;
    // EXPECT is used because the fatal ASSERT macros only work in functions returning void. The
    // message with problems.front() is evaluated only on failure, when the list is not empty.
    EXPECT_TRUE(plan_from_text(plan_to_text(plan), &back, &problems));
    EXPECT_TRUE(problems.empty()) << problems.front();
    return back;
}

TEST(PlanFile, AnyPlanReadsBackAsWritten)
{
    // A fixed seed repeats the same sequence of plans, so a failing round can be run again.
    std::mt19937 r(26);
    TempDir tmp("plan_file");
    for (int round = 0; round < 200; ++round) {
        // One trip through text first rounds the reals to ten digits. After that exact equality is
        // a fair demand, both for the text and for the plan read from disk.
        const Plan plan = as_written(random_plan(r));
        // Writing what was read changes nothing: the text is a fixed point.
        EXPECT_EQ(plan_to_text(as_written(plan)), plan_to_text(plan));
        ASSERT_EQ(plan_write_file(tmp.file(kPlanFileName), plan), 0);
        Plan back;
        std::vector<std::string> problems;
        ASSERT_EQ(plan_read_file(tmp.file(kPlanFileName), &back, &problems), PlanRead::Read);
        EXPECT_TRUE(problems.empty());
        EXPECT_TRUE(back == plan) << plan_to_text(plan);
    }
}

// Measures how many steps a write takes, then has a child process die at a random one while the
// parent reads what was left on disk.
TEST(PlanFile, AKillAtAnyStepOfAWriteLeavesTheOldPlanOrTheNew)
{
    std::mt19937 r(9);
    TempDir tmp("plan_kill");
    const std::string path = tmp.file(kPlanFileName);
    Plan old_plan = as_written(random_plan(r));
    ASSERT_EQ(plan_write_file(path, old_plan), 0);
    const long steps_before = take_io_steps();
    // The second write is the one measured because it replaces an existing file, as the writes in
    // the loop do.
    ASSERT_EQ(plan_write_file(path, old_plan), 0);
    const long steps = take_io_steps() - steps_before;
    ASSERT_GT(steps, 2);
    for (int round = 0; round < 40; ++round) {
        const Plan new_plan = as_written(random_plan(r));
        // Ranges from 1 to steps + 1. With 5 steps measured, a draw of 6 lies past the last one,
        // so some rounds can let the write finish.
        const long kill_step = 1 + long(r() % unsigned(steps + 1));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child inherits the parent's step count through fork, so the kill point is set
            // relative to the current count.
            take_io_kill_at(take_io_steps() + kill_step);
            plan_write_file(path, new_plan);
            // Ends the child at once, so it does not go on with the remaining rounds or run the
            // destructors and exit handlers it shares with the parent.
            _exit(0);
        }
        int status = 0;
        // The child must be gone before the file is read, or the read could race with its write.
        waitpid(child, &status, 0);
        Plan back;
        std::vector<std::string> problems;
        ASSERT_EQ(plan_read_file(path, &back, &problems), PlanRead::Read);
        EXPECT_TRUE(problems.empty());
        // Death by signal tells a killed write from one that reached _exit.
        const bool killed = WIFSIGNALED(status);
        EXPECT_TRUE(back == old_plan || back == new_plan);
        // A write that ran to its end has no excuse for leaving the old plan.
        if (!killed) {
            EXPECT_TRUE(back == new_plan);
        }
        // Whichever plan survived is on disk now, so it is the old one for the next round.
        old_plan = back;
    }
}

// A line the reader must skip, and a piece of the Portuguese reason it must give.
struct BadLine {
    const char* line;
    const char* why;
};

TEST(PlanFile, BadLinesAreSkippedWithTheirNumberAndReasonTheRestKept)
{
    const BadLine bad[] = {
        {"item line ff0000 3 1 2 10 10 20 20", "antes de qualquer camada"},
        {"layer 2 1 Arcos", "camada ilegível"},
        {"layer 1 1.5 Arcos", "camada ilegível"},
        {"layer 1 1", "nome de camada"},
        {"item blob ff0000 3 1 2 10 10 20 20", "tipo de desenho"},
        {"item line ff00 3 1 2 10 10 20 20", "desenho ilegível"},
        {"item line ff0000 3 1 3 10 10 20 20 30 30", "número de pontos"},
        {"item line ff0000 3 1 2 10 10 20", "ponto ilegível"},
        {"item line ff0000 3 1 2 10 10 20 1e9", "ponto ilegível"},
        {"item line ff0000 3 1 2 10 10 20 nan", "ponto ilegível"},
        {"item line ff0000 3 1 2 10 10 20 0x10", "ponto ilegível"},
        {"item line ff0000 3 1 2 10 10 20 20 extra", "sobra texto"},
        {"item text ff0000 12 1 1 10 10", "texto vazio"},
        {"path ff8000 0 even 1 2 0 0 10 10", "caminho ilegível"},
        {"path ff8000 10 fast 1 2 0 0 10 10", "caminho ilegível"},
        {"path ff8000 2 chart 1 2 0 0 10 10 chart 0 0.5 1", "gráfico"},
        {"pin 0 0.5", "captura fixada ilegível"},
        {"circle 1 2 3", "registro desconhecido"},
    };
    // Line 3 is a good layer, for the items after it.
    std::string text = "zivo-plan 1\n";
    // Only the first row gets the good layer after it, so its item comes before any layer while
    // the later items have one to belong to.
    for (const BadLine& b : bad)
        text += std::string(b.line) + (&b == bad ? "\nlayer 1 1 Primeira\n" : "\n");
    // Good lines among the bad ones are all kept.
    text += "layer 1 0.5 Arcos\nitem arrow 00ff00 4 1 2 1 2 3 4\n# a comment\n\n"
            "path 0000ff 10 inout 3 3 10 10 20 20 30 10\npin 3 0.5\npin 3 0.25\n";
    Plan plan;
    std::vector<std::string> problems;
    ASSERT_TRUE(plan_from_text(text, &plan, &problems));
    // The extra problem is the second pin on capture 3, among the good lines at the end.
    ASSERT_EQ(problems.size(), std::size(bad) + 1);
    EXPECT_NE(problems.back().find("duas vezes"), std::string::npos) << problems.back();
    for (size_t i = 0; i < std::size(bad); ++i) {
        EXPECT_EQ(problems[i].rfind("linha " + std::to_string(i == 0 ? 2 : i + 3) + ": ", 0), 0u) << problems[i];
        EXPECT_NE(problems[i].find(bad[i].why), std::string::npos)
            << bad[i].line << " -> " << problems[i];
    }
    ASSERT_EQ(plan.layers.size(), 2u);
    // A bad item is dropped whole, even when its first point was readable, so the first layer
    // stays empty.
    EXPECT_TRUE(plan.layers[0].items.empty());
    ASSERT_EQ(plan.layers[1].items.size(), 1u);
    EXPECT_EQ(plan.layers[1].items[0].kind, DrawKind::Arrow);
    ASSERT_EQ(plan.paths.size(), 1u);
    EXPECT_EQ(plan.paths[0].spacing, Spacing::EaseInOut);
    // The number after the spacing word is the first capture; the next one counts the keys.
    EXPECT_EQ(plan.paths[0].first_capture, 3);
    ASSERT_EQ(plan.pins.size(), 1u);
}

TEST(PlanFile, OnlyARegularBoundedPlanFileIsRead)
{
    TempDir tmp("plan_strict");
    Plan plan;
    std::vector<std::string> problems;
    // A file that is not there has its own result and is no problem to report.
    EXPECT_EQ(plan_read_file(tmp.file("none"), &plan, &problems), PlanRead::Missing);
    EXPECT_TRUE(problems.empty());

    // Puts a pin in the plan before reading, so that comparing with an empty plan proves the
    // refusal cleared it. The problems are emptied first so that exactly one belongs to this read.
    auto refused = [&](const std::string& path) {
        problems.clear();
        plan.pins.push_back({1, 1});
        const bool r = plan_read_file(path, &plan, &problems) == PlanRead::Refused &&
                       problems.size() == 1 && plan == Plan{};
        return r;
    };
    ::mkdir(tmp.file("folder").c_str(), 0700);
    EXPECT_TRUE(refused(tmp.file("folder")));
    ::mkfifo(tmp.file("fifo").c_str(), 0600);
    EXPECT_TRUE(refused(tmp.file("fifo")));  // and never waits for a writer
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read.
    std::ofstream(tmp.file("real")) << "zivo-plan 1\npin 1 1\n";
    ::symlink(tmp.file("real").c_str(), tmp.file("link").c_str());
    // The link leads to a well-formed plan, so being a link is the only reason to refuse it.
    EXPECT_TRUE(refused(tmp.file("link")));
    {
        // The inner block closes the stream, which flushes the file before its size matters.
        std::ofstream big(tmp.file("big"));
        big << "zivo-plan 1\n";
        // The header already takes some bytes, so this filler carries the file past the limit. It
        // is one long comment line, leaving size as the only fault.
        big << std::string(size_t(kPlanFileMaxBytes), '#');
    }
    EXPECT_TRUE(refused(tmp.file("big")));
    std::ofstream(tmp.file("other")) << "take_00001.jpg 1\n";
    EXPECT_TRUE(refused(tmp.file("other")));
    std::ofstream(tmp.file("empty"));
    // An empty file lacks the header line and is refused, unlike a missing one.
    EXPECT_TRUE(refused(tmp.file("empty")));
}

TEST(PlanHistory, UndoAndRedoWalkBackAndForthThroughEveryChange)
{
    std::mt19937 r(3);
    PlanHistory history;
    // states[i] is the plan as it stood before step i, and the last entry is the final plan.
    std::vector<Plan> states{Plan{}};
    Plan plan;
    for (int i = 0; i < 10; ++i) {
        // record takes the plan before the change, with the name of the change about to be made.
        history.record(plan, "passo " + std::to_string(i));
        plan = random_plan(r);
        states.push_back(plan);
    }
    std::string what;
    for (int i = 9; i >= 0; --i) {
        ASSERT_TRUE(history.undo(&plan, &what));
        EXPECT_EQ(what, "passo " + std::to_string(i));
        EXPECT_TRUE(plan == states[size_t(i)]);
    }
    // Ten changes were recorded and ten undone, so nothing is left to undo.
    EXPECT_FALSE(history.undo(&plan, &what));
    // Stops at states[4], leaving six undone changes for the new record to drop.
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(history.redo(&plan, &what));
        EXPECT_TRUE(plan == states[size_t(i)]);
    }
    // A new change drops what was undone after it.
    history.record(plan, "novo");
    plan = Plan{};
    EXPECT_FALSE(history.redo(&plan, &what));
    ASSERT_TRUE(history.undo(&plan, &what));
    EXPECT_TRUE(plan == states[4]);
}

TEST(Plan, PicksTheNearestVisibleItemAndTick)
{
    Plan plan;
    DrawLayer a, b;
    a.name = "a";
    b.name = "b";
    DrawItem line;
    line.points = {{0, 0}, {100, 0}};
    line.width = 2;
    a.items.push_back(line);
    DrawItem ring;
    ring.kind = DrawKind::Ellipse;
    // The ellipse is given by two opposite corners of its bounding box.
    ring.points = {{200, 0}, {300, 100}};  // centre 250,50, radii 50
    b.items.push_back(ring);
    plan.layers = {a, b};
    int l = -1, i = -1;
    // The point is 4 from the line, within the reach of 5; the next one, 20 away, is not.
    EXPECT_TRUE(plan_item_at(plan, {50, 4}, 5, &l, &i));
    EXPECT_EQ(l, 0);
    EXPECT_FALSE(plan_item_at(plan, {50, 20}, 5, &l, &i));
    EXPECT_TRUE(plan_item_at(plan, {250, 3}, 5, &l, &i));  // on the ellipse's top
    EXPECT_EQ(l, 1);
    // The centre is 50 from the outline, so an ellipse is picked by its edge and not by its
    // inside.
    EXPECT_FALSE(plan_item_at(plan, {250, 50}, 5, &l, &i));  // its empty middle
    // The same point hit the ring a moment ago, so only the hidden layer explains the miss.
    plan.layers[1].visible = false;
    EXPECT_FALSE(plan_item_at(plan, {250, 3}, 5, &l, &i));

    MotionPath path;
    path.keys = {{0, 100}, {90, 100}};
    path.captures = 10;
    plan.paths.push_back(path);
    int k = -1, t = -1;
    // Ten captures spread evenly over 90 leave nine gaps of 10, so tick 3, counted from 0, is at
    // 30,100. The point is about 2.2 from it, inside the reach of 4.
    EXPECT_TRUE(plan_tick_at(plan, {31, 102}, 4, &k, &t));
    EXPECT_EQ(t, 3);
}

}  // namespace
