// The time of each kind of change of a take of 5,000 captures on this
// machine's disk, every step synced as the program does it, against the
// floor of any safe save in the same run: take.txt written to a temporary
// file, synced, renamed over the old one and the folder synced.
// Usage: take_changes [DIR]  (a scratch folder on the disk to measure;
// /var/tmp by default)
#include "take/take.h"
#include "take/take_changes.h"
#include "take/take_io.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

double now_ms()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string base = argc > 1 ? argv[1] : "/var/tmp";
    const std::string dir = base + "/zivo_bench_take";
    fs::remove_all(dir);
    Take take;
    if (!take_open(take, dir))
        return 1;
    // 5,000 captures, each a small file: the list is what a change rewrites.
    TakeEdit edit;
    edit.rate = take.rate;
    for (int i = 1; i <= 5000; ++i) {
        const std::string name = take_shot_name(i);
        std::ofstream(dir + "/" + name) << name;
        edit.shots.push_back({name, 1 + i % 3, ""});
    }
    std::string why;
    if (!take_apply(take, edit, why))
        return 1;
    take.next_number = 5001;
    TakeHistory history;
    const int rounds = 15;
    auto time_of = [&](const std::function<TakeEdit()>& make) {
        std::vector<double> t;
        for (int r = 0; r < rounds; ++r) {
            const TakeEdit e = make();
            const double t0 = now_ms();
            take_change(take, history, e, {}, {}, why);
            t.push_back(now_ms() - t0);
        }
        return median(t);
    };
    auto capture_edit = [&] {
        const std::string name = take_shot_name(take.next_number);
        TakeNewCapture c{take_temporary_path(take, name), 1};
        std::ofstream(c.temp) << name;
        return take_edit_capture(take, 2500, {c});
    };
    struct Row {
        const char* name;
        double ms;
    };
    std::vector<Row> rows;
    rows.push_back({"capture at the capture point", time_of(capture_edit)});
    rows.push_back({"take back", time_of([&] { return take_edit_back(take); })});
    rows.push_back({"delete", time_of([&] { return take_edit_delete(take, 1000); })});
    rows.push_back({"duration", time_of([&] { return take_edit_duration(take, 10, 1 + int(take.shots[10].duration % 4)); })});
    rows.push_back({"hold", time_of([&] { return take_edit_hold(take, 20); })});
    rows.push_back({"move", time_of([&] { return take_edit_move(take, 30, 1); })});
    rows.push_back({"rate", time_of([&] { return take_edit_rate(take, take.rate == 24 ? 25 : 24); })});
    {
        std::vector<double> t;
        for (int r = 0; r < rounds; ++r) {
            TakeView view;
            std::string what;
            const double t0 = now_ms();
            take_undo(take, history, view, what, why);
            t.push_back(now_ms() - t0);
        }
        rows.push_back({"undo", median(t)});
        t.clear();
        for (int r = 0; r < rounds; ++r) {
            TakeView view;
            std::string what;
            const double t0 = now_ms();
            take_redo(take, history, view, what, why);
            t.push_back(now_ms() - t0);
        }
        rows.push_back({"redo", median(t)});
    }
    // The floor: one safe rewrite of the same take.txt.
    std::vector<double> floor;
    const std::string text = take_list_text(TakeList{take.rate, take.shots});
    for (int r = 0; r < rounds; ++r) {
        const double t0 = now_ms();
        take_io_replace(dir + "/floor.txt", text);
        floor.push_back(now_ms() - t0);
    }
    const double floor_ms = median(floor);
    std::printf("take of %zu captures in %s; medians of %d\n", take.shots.size(), dir.c_str(), rounds);
    std::printf("%-30s %8s %8s\n", "change", "ms", "x floor");
    for (const Row& r : rows)
        std::printf("%-30s %8.2f %8.2f\n", r.name, r.ms, r.ms / floor_ms);
    std::printf("%-30s %8.2f %8.2f\n", "floor: one synced take.txt", floor_ms, 1.0);
    fs::remove_all(dir);
    return 0;
}
