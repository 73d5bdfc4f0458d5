// Random changes made both to a real take (through the take's own change
// functions, on disk) and to a plain in-memory model of what the take
// should be, and the check that the two agree: take.txt lists what the
// model lists, every file ever captured is in the folder when listed and in
// removed/ when not, each with its own contents, and nothing half done is
// left. Used by the stateful test and by the fuzz target of changes.
#ifndef ZIVO_TESTS_SUPPORT_TAKE_MODEL_CHECK_H
#define ZIVO_TESTS_SUPPORT_TAKE_MODEL_CHECK_H

#include "take/take.h"
#include "take/take_changes.h"
#include "take/take_journal.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace testsupport {

// On a memory file system when there is one: thousands of changes, each
// synced, would otherwise take minutes on a real disk.
inline std::string scratch(const std::string& name)
{
    const std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
    std::string pattern = base + "/zivo_" + name + "_XXXXXX";
    return mkdtemp(&pattern[0]) != nullptr ? pattern : "";
}

struct Scratch {
    std::string dir;
    explicit Scratch(const std::string& name) : dir(scratch(name)) {}
    ~Scratch()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

struct PlainState {
    std::vector<TakeShot> shots;
    int rate = kTakeDefaultRate;
    TakeSound sound;
    int rotation = 0;
    TakeMarks marks;
};

// The take as it should be.
struct PlainTake {
    PlainState now;
    long long next = 1;
    std::set<std::string> captured;  // every file ever made, pictures and RAW files
    std::vector<std::pair<PlainState, PlainState>> undo, redo;  // before, after

    void record(const PlainState& before)
    {
        redo.clear();
        undo.emplace_back(before, now);
        if (undo.size() > TakeHistory::kLevels)
            undo.erase(undo.begin());
    }
};

inline void write_text(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool same_state(const std::vector<TakeShot>& a, const std::vector<TakeShot>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].file != b[i].file || a[i].duration != b[i].duration || a[i].raw != b[i].raw)
            return false;
    return true;
}

// New captures at `at`, each file holding its own name; `raw` gives the
// first a RAW file beside it.
inline TakeEdit plain_capture_edit(Take& take, size_t at, int count, int duration, bool raw)
{
    std::vector<TakeNewCapture> captures;
    for (int i = 0; i < count; ++i) {
        const std::string name = take_shot_name(take.next_number + i);
        TakeNewCapture c{take_temporary_path(take, name), duration};
        write_text(c.temp, name);
        if (raw && i == 0) {
            // Named as a stills camera's RAW file waits to be named.
            c.raw_temp = take.dir + "/.shot." + std::to_string(getpid()) + "." +
                         std::to_string(take.next_number + i) + ".cr2.tmp";
            c.raw_ext = ".cr2";
            write_text(c.raw_temp, name.substr(0, name.rfind('.')) + ".cr2");
        }
        captures.push_back(c);
    }
    return take_edit_capture(take, at, captures);
}

// A new sound for the take, its copy holding its own name.
inline TakeEdit plain_sound_edit(Take& take, const std::string& ext, int start, bool on)
{
    const std::string name = take_sound_name(take, ext);
    const std::string temp = take_temporary_path(take, name);
    write_text(temp, name);
    return take_edit_sound(take, TakeSound{name, start, on}, temp);
}

// One change chosen by `pick` (pick(n) gives 0 to n-1), made to both. A
// description of it; `failure` says where the real take did not do what
// the model did.
template <class Pick>
std::string take_model_step(Take& take, TakeHistory& history, PlainTake& plain, Pick pick,
                            std::string& failure)
{
    const size_t n = plain.now.shots.size();
    const PlainState before = plain.now;
    std::string why;
    TakeEdit edit;
    std::string said;
    switch (pick(13)) {
    case 0:
    case 1: {  // a capture (the most common change)
        const size_t at = pick(int(n) + 1);
        const int count = 1 + (pick(6) == 0 ? 1 : 0);
        const bool raw = pick(4) == 0;
        edit = plain_capture_edit(take, at, count, 1 + pick(3), raw);
        said = "capture " + std::to_string(count) + " at " + std::to_string(at);
        break;
    }
    case 2:
        if (n == 0)
            return "nothing to take back";
        edit = take_edit_back(take);
        said = "take back";
        break;
    case 3: {
        if (n == 0)
            return "nothing to delete";
        const size_t i = pick(int(n));
        edit = take_edit_delete(take, i);
        said = "delete " + std::to_string(i);
        break;
    }
    case 4: {
        if (n == 0)
            return "no duration to change";
        const size_t i = pick(int(n));
        edit = take_edit_duration(take, i, 1 + pick(4));
        said = "duration " + std::to_string(i);
        break;
    }
    case 5: {
        if (n == 0)
            return "nothing to hold";
        const size_t i = pick(int(n));
        edit = take_edit_hold(take, i);
        said = "hold " + std::to_string(i);
        break;
    }
    case 6: {
        if (n < 2)
            return "nothing to move";
        const size_t i = pick(int(n) - 1);
        edit = take_edit_move(take, i, 1);
        said = "move " + std::to_string(i);
        break;
    }
    case 7: {
        const int rates[] = {12, 15, 24, 25, 30};
        if (pick(2) == 0) {
            edit = take_edit_rate(take, rates[pick(5)]);
            said = "rate";
        } else {
            edit = take_edit_rotation(take, 90 * int(pick(4)));
            said = "rotation";
        }
        break;
    }
    case 8: {  // a new sound, its copy holding its own name
        edit = plain_sound_edit(take, pick(2) == 0 ? ".wav" : ".mp3", int(pick(5)) - 2, pick(3) != 0);
        said = "sound " + edit.sound.file;
        break;
    }
    case 9: {
        if (take.sound.file.empty())
            return "no sound to change";
        const int what = int(pick(3));
        edit = what == 0   ? take_edit_sound_remove(take)
               : what == 1 ? take_edit_sound_shift(take, int(pick(9)) - 4)
                           : take_edit_sound_on(take, !take.sound.on);
        said = what == 0 ? "remove the sound" : what == 1 ? "shift the sound" : "sound on/off";
        break;
    }
    case 12: {  // a mark of the sound typed on a frame, or taken off
        const char* const texts[] = {"A", "MBP", "rest", "olá mundo", "", "  E  "};
        const long frame = long(pick(int(take_first_frame(take.shots, n)) + 3));
        const std::string typed = texts[pick(6)];
        std::string text, clean_why;
        take_mark_clean(typed, text, clean_why);
        const int at = int(take_mark_frame(take.sound, frame));
        const auto old = plain.now.marks.find(at);
        const bool changes = text.empty() ? old != plain.now.marks.end()
                                          : old == plain.now.marks.end() || old->second != text;
        said = "mark \"" + typed + "\" on frame " + std::to_string(frame);
        if (!take_mark_change(take, history, frame, typed, TakeView{}, why)) {
            failure = said + " refused: " + why;
            return said;
        }
        if (changes) {
            if (text.empty())
                plain.now.marks.erase(at);
            else
                plain.now.marks[at] = text;
            plain.record(before);
        }
        return said;
    }
    default: {  // undo or redo
        const bool undo = pick(2) == 0;
        TakeView view;
        std::string what;
        auto& stack = undo ? plain.undo : plain.redo;
        const bool done = undo ? take_undo(take, history, view, what, why)
                               : take_redo(take, history, view, what, why);
        if (stack.empty()) {
            if (done || !why.empty())
                failure = std::string(undo ? "undo" : "redo") + " with nothing to do: " + why;
            return undo ? "nothing to undo" : "nothing to redo";
        }
        if (!done) {
            failure = std::string(undo ? "undo" : "redo") + " refused: " + why;
            return "refused";
        }
        const auto step = stack.back();
        stack.pop_back();
        plain.now = undo ? step.first : step.second;
        (undo ? plain.redo : plain.undo).push_back(step);
        return undo ? "undo" : "redo";
    }
    }
    if (!take_change(take, history, edit, TakeView{}, TakeView{}, why)) {
        failure = said + " refused: " + why;
        return said;
    }
    for (const TakeArrival& a : edit.arrivals)
        plain.captured.insert(a.name);
    plain.now.shots = edit.shots;
    plain.now.rate = edit.rate;
    plain.now.sound = edit.sound;
    plain.now.rotation = edit.rotation;
    plain.record(before);
    return said;
}

// Where the disk and the model differ, or "".
inline std::string take_model_disagreement(const std::string& dir, const PlainTake& plain)
{
    namespace fs = std::filesystem;
    TakeList list;
    if (!take_read(dir, list))
        return "take.txt cannot be read";
    if (!same_state(list.shots, plain.now.shots) || list.rate != plain.now.rate ||
        list.rotation != plain.now.rotation)
        return "take.txt lists another take";
    if (list.sound != plain.now.sound || !list.sound_problem.empty())
        return "take.txt names another sound";
    if (list.skipped != 0)
        return "take.txt has lines that do not read";
    const TakeMarksRead marks = take_marks_read(dir);
    if (marks.marks != plain.now.marks || !marks.skipped.empty() || !marks.problem.empty())
        return "marks.txt holds other marks";
    std::set<std::string> listed;
    if (!plain.now.sound.file.empty())
        listed.insert(plain.now.sound.file);
    for (const TakeShot& s : plain.now.shots) {
        listed.insert(s.file);
        if (!s.raw.empty())
            listed.insert(s.raw);
    }
    for (const std::string& f : plain.captured) {
        const bool here = fs::exists(dir + "/" + f);
        if (listed.count(f) != 0) {
            if (!here || read_text(dir + "/" + f) != f)
                return f + " is listed but not in the folder with its contents";
            continue;
        }
        if (here)
            return f + " is not listed but still in the folder";
        const size_t dot = f.rfind('.');
        bool kept = false;
        for (int copy = 1; copy < 50 && !kept; ++copy) {
            const std::string variant =
                copy == 1 ? f : f.substr(0, dot) + "-" + std::to_string(copy) + f.substr(dot);
            kept = read_text(dir + "/removed/" + variant) == f;
        }
        if (!kept)
            return f + " is neither listed nor in removed/";
    }
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        if (name[0] == '.' || name == "take.journal")
            return name + " is left over";
    }
    return "";
}

// Every file of the take (but hidden ones) and its contents.
inline std::map<std::string, std::string> take_snapshot(const std::string& dir)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
        const std::string rel = fs::relative(e.path(), dir, ec).string();
        if (e.path().filename().string()[0] == '.' || !e.is_regular_file(ec))
            continue;
        files[rel] = read_text(e.path().string());
    }
    return files;
}

}  // namespace testsupport

#endif
