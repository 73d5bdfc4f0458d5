// The capture window's live view with a full plan over it against the plain
// live view, in the same run: 3 layers of 200 drawn items, 3 motion paths,
// 2 pinned captures and reference footage over the picture. Rounds of each
// alternate, so that a machine busy with something else slows both alike.
// Prints live pictures drawn per second of each, their ratio, and the
// processor time per picture of this program (the X server apart, when
// ZIVO_XVFB_PID names it).
// Usage: capture_planning SOURCE SECONDS DIR REFERENCE (needs DISPLAY; DIR
// a take of at least 2 captures)
#include "bench/window_driving.h"
#include "capture/video_capture.h"
#include "capture_app/zivo_capture_ui.h"
#include "planning/plan_file.h"

#include <FL/Fl.H>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

namespace {

double own_cpu_seconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

double process_cpu_seconds(const char* pid)
{
    if (pid == nullptr)
        return 0;
    std::ifstream in(std::string("/proc/") + pid + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto paren = text.rfind(')');
    if (paren == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(paren + 2));
    std::string f;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14)
            utime = std::atof(f.c_str());
        if (i == 15)
            stime = std::atof(f.c_str());
    }
    return (utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// A plan as an animator's busy one: strokes of 30 points, lines, arrows,
// ellipses, markers and texts spread over the picture.
Plan busy_plan(int width, int height)
{
    std::mt19937 r(1);
    auto x = [&] { return double(r() % unsigned(width)); };
    auto y = [&] { return double(r() % unsigned(height)); };
    Plan plan;
    for (int l = 0; l < 3; ++l) {
        DrawLayer layer;
        layer.name = "Camada " + std::to_string(l + 1);
        layer.opacity = l == 2 ? 0.5 : 1.0;
        for (int i = 0; i < 200; ++i) {
            DrawItem item;
            item.kind = DrawKind(i % kDrawKindCount);
            item.colour = r() & 0xffffff;
            item.width = 1 + r() % 8;
            item.opacity = i % 3 == 0 ? 0.6 : 1.0;
            const PicturePoint a{x(), y()};
            switch (item.kind) {
            case DrawKind::Freehand:
                for (int k = 0; k < 30; ++k)
                    item.points.push_back({a.x + 40 * std::sin(k * 0.3), a.y + 3 * k});
                break;
            case DrawKind::Marker:
                item.points = {a};
                break;
            case DrawKind::Text:
                item.points = {a};
                item.text = "arco alto";
                break;
            default:
                item.points = {a, {x(), y()}};
            }
            layer.items.push_back(item);
        }
        plan.layers.push_back(layer);
    }
    for (int k = 0; k < 3; ++k) {
        MotionPath path;
        path.keys = {{x(), y()}, {x(), y()}, {x(), y()}, {x(), y()}};
        path.captures = 24;
        path.spacing = Spacing(k % 4);
        path.first_capture = 1;
        plan.paths.push_back(path);
    }
    plan.pins = {{1, 0.4}, {2, 0.3}};
    return plan;
}

struct Round {
    long drawn = 0;
    double seconds = 0, cpu = 0, server = 0;
};

void measure(ZivoCaptureUI* ui, double seconds, Round& total)
{
    const char* server = std::getenv("ZIVO_XVFB_PID");
    const long drawn0 = ui->imgv->live_pictures;
    const double cpu0 = own_cpu_seconds(), server0 = process_cpu_seconds(server);
    const double t0 = now();
    run_for(seconds);
    total.drawn += ui->imgv->live_pictures - drawn0;
    total.seconds += now() - t0;
    total.cpu += own_cpu_seconds() - cpu0;
    total.server += process_cpu_seconds(server) - server0;
}

void report(const char* what, const Round& r)
{
    std::printf("%s: %.1f live pictures/s, processor time per picture %.1f ms (program %.1f ms, "
                "X server %.1f ms)\n",
                what, r.drawn / r.seconds, (r.cpu + r.server) * 1e3 / std::max(1L, r.drawn),
                r.cpu * 1e3 / std::max(1L, r.drawn), r.server * 1e3 / std::max(1L, r.drawn));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: capture_planning SOURCE SECONDS DIR REFERENCE\n");
        return 2;
    }
    const double seconds = std::atof(argv[2]);
    const std::string dir = argv[3];
    // The plan is in the take folder before the window opens, as on a resume.
    Fl_Double_Window* window = nullptr;
    ZivoCaptureUI* ui = open_capture_window(argv[1], dir.c_str(), window);
    if (ui == nullptr)
        return 1;
    if (plan_write_file(dir + "/" + kPlanFileName, busy_plan(video_w(), video_h())) != 0)
        return 1;
    ui->load_plan();
    ui->load_reference_from(argv[4]);
    const double give_up = now() + 120;
    while (ui->imgv->reference == nullptr && now() < give_up)
        Fl::wait(0.05);
    if (ui->imgv->reference == nullptr) {
        std::fprintf(stderr, "the reference was not read\n");
        return 1;
    }
    const ReferenceFootage* reference = ui->imgv->reference;
    ui->cycle_reference_view();  // over the view at 100 %: every picture drawn whole
    std::printf("%dx%d, plan: %zu layers of %zu items, %zu paths, %zu pins, reference of %d frames\n",
                video_w(), video_h(), ui->plan().layers.size(), ui->plan().layers[0].items.size(),
                ui->plan().paths.size(), ui->plan().pins.size(), reference->frames());
    run_for(1.0);  // settle
    Round plain, planned;
    const int rounds = 4;
    // ZIVO_BENCH_PART: only the drawings, the pins or the reference, to see
    // what costs what.
    const char* part = std::getenv("ZIVO_BENCH_PART");
    Plan only = ui->plan();
    if (part != nullptr && std::string(part) == "drawings")
        only.pins.clear(), only.paths.clear(), reference = nullptr;
    if (part != nullptr && std::string(part) == "paths")
        only.pins.clear(), only.layers.clear(), reference = nullptr;
    if (part != nullptr && std::string(part) == "pins")
        only.layers.clear(), only.paths.clear(), reference = nullptr;
    if (part != nullptr && std::string(part) == "reference")
        only = Plan{};
    for (int i = 0; i < rounds; ++i) {
        ui->imgv->overlay.plan = nullptr;
        ui->imgv->reference = nullptr;
        measure(ui, seconds / rounds, plain);
        ui->imgv->overlay.plan = part != nullptr ? &only : &ui->plan();
        ui->imgv->reference = reference;
        measure(ui, seconds / rounds, planned);
    }
    report("plain live view", plain);
    report("with the plan", planned);
    std::printf("ratio planned / plain pictures per second: %.3f (goal >= 0.95)\n",
                (planned.drawn / planned.seconds) / (plain.drawn / plain.seconds));
    return 0;
}
