/*
 * Turns one state of a take into another and keeps the steps that undo and redo replay. The
 * take_edit_ functions change nothing themselves: each copies the take's present state into a
 * TakeEdit and alters that copy. take_apply then plans the file moves, writes the journal, moves
 * the files, writes take.txt, drops the journal, and updates the Take in memory last. take_change
 * wraps it with a snapshot of both sides for the history. take_undo and take_redo send the stored
 * side back through take_apply, or through marks_apply for a step of marks, and shift the step
 * between the stacks only after that succeeds.
 */
#include "take/take_changes.h"

#include "files/file_errors.h"
#include "take/take_io.h"
#include "take/take_journal.h"
#include "texts/take_texts.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace {

const char kRemoved[] = "removed";

// lstat does not follow links, so a link whose target is gone still counts as a name in use. A
// failed lstat, whatever its cause, reads as absent.
bool exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// take_00003.jpg, take_00003-2.jpg, take_00003-3.jpg, ...: the names a file
// of the take may have in removed/, the newest last.
std::string removed_variant(const std::string& file, int copy)
{
    // The first copy keeps its own name; numbering starts at 2. The number goes before the last
    // dot, so "a.b.jpg" as copy 2 is "a.b-2.jpg", and a name without a dot gets it at the end.
    if (copy == 1)
        return file;
    const size_t dot = file.rfind('.');
    const std::string stem = dot == std::string::npos ? file : file.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : file.substr(dot);
    return stem + "-" + std::to_string(copy) + ext;
}

// The newest file of that name in removed/, or "".
std::string newest_removed(const std::string& dir, const std::string& file)
{
    const std::string removed = dir + "/" + kRemoved + "/";
    std::string newest;
    // Stops at the first name that is not there, so the variants must be numbered without gaps:
    // with copies 1, 2 and 4 in removed/ the answer is copy 2.
    for (int copy = 1; copy < 10000 && exists(removed + removed_variant(file, copy)); ++copy)
        newest = removed_variant(file, copy);
    return newest;
}

// The files a list uses: each capture's picture and its RAW file, and the
// sound.
std::set<std::string> names_of(const std::vector<TakeShot>& shots, const TakeSound& sound)
{
    // A set, so a capture held over several lines counts once, and its file stays in use until the
    // last of those lines is gone.
    std::set<std::string> names;
    if (!sound.file.empty())
        names.insert(sound.file);
    for (const TakeShot& shot : shots) {
        names.insert(shot.file);
        if (!shot.raw.empty())
            names.insert(shot.raw);
    }
    return names;
}

// removed/ as a folder of the take's own, made when missing: a link or a
// file in its place would send captures out of the take.
bool removed_folder_ready(const std::string& dir, std::string& why)
{
    const std::string removed = dir + "/" + kRemoved;
    struct stat st;
    if (lstat(removed.c_str(), &st) != 0 && errno == ENOENT) {
        // EEXIST is no failure: something took the name since the check above, and the second
        // lstat decides whether it is a folder.
        const int err = take_io_mkdir(removed);
        if (err != 0 && err != EEXIST) {
            why = texts::format(texts::removed_folder_not_made, file_error_text(err));
            return false;
        }
    }
    // lstat and not stat: a link to a folder has to fail S_ISDIR here, where stat would report the
    // folder it points to.
    if (lstat(removed.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "%s is not a folder of the take: nothing changed\n", removed.c_str());
        why = texts::tr(texts::removed_not_own_folder);
        errno = ENOTDIR;
        return false;
    }
    return true;
}

// "FILE.YYYYMMDD-HHMMSS.bak" beside `file`, holding `text`: 0 with `made`
// its path, or the errno.
int dated_copy(const std::string& file, const std::string& text, std::string& made)
{
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // The stamp is local time to the second. A second copy within the same second finds the name
    // in use and becomes "-2", the next one "-3".
    made = file + "." + stamp + ".bak";
    for (int copy = 2; exists(made) && copy < 100; ++copy)
        made = file + "." + stamp + "-" + std::to_string(copy) + ".bak";
    return take_io_replace(made, text);
}

// A dated copy of take.txt as it was read, before it is first written anew.
bool keep_original_list(Take& take, std::string& why)
{
    // Binary, so that the copy keeps the bytes of take.txt as they are, including lines that could
    // not be read as part of the list.
    std::ifstream in(take_list_path(take.dir), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string path;
    if (const int err = dated_copy(take_list_path(take.dir), text.str(), path)) {
        why = texts::format(texts::take_list_copy_failed, file_error_text(err));
        return false;
    }
    // Cleared only once the copy is on disk: a copy that fails is tried again at the next change,
    // and after a good one later changes make no more.
    take.keep_original = false;
    take.backup = path;
    return true;
}

// The part of `path` after "DIR/", or "" when it does not start with that. The comparison is on
// text alone, so `path` must spell the folder just as take.dir does.
std::string name_in(const std::string& dir, const std::string& path)
{
    const std::string prefix = dir + "/";
    return path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : "";
}

// marks.txt as the take has it now, once the copy of a file that did not
// read cleanly is made.
bool marks_apply(Take& take, const TakeMarks& marks, std::string& why)
{
    if (take.marks_keep_original) {
        // Read first without waiting: a FIFO in its place is never opened
        // as a stream, which would block.
        const TakeMarksRead now = take_marks_read(take.dir);
        std::ifstream in;
        std::stringstream text;
        if (now.problem.empty()) {
            in.open(take_marks_path(take.dir), std::ios::binary);
            if (in)
                text << in.rdbuf();
        }
        // A marks.txt that cannot be read cannot be copied either, so the write is refused here,
        // before anything has replaced it.
        if (!now.problem.empty() || !in) {
            why = texts::format(texts::marks_not_overwritten,
                                 now.problem.empty() ? std::string(texts::tr(texts::no_access)) : now.problem);
            return false;
        }
        std::string path;
        if (const int err = dated_copy(take_marks_path(take.dir), text.str(), path)) {
            why = texts::format(texts::marks_copy_failed, file_error_text(err));
            return false;
        }
        // As with take.txt, the flag falls only after the copy is made, so one copy of the file is
        // kept and not one for each later write.
        take.marks_keep_original = false;
        take.marks_backup = path;
    }
    if (const int err = take_marks_write(take.dir, marks)) {
        std::fprintf(stderr, "Cannot write %s: %s\n", take_marks_path(take.dir).c_str(),
                     std::strerror(err));
        why = texts::format(texts::marks_not_written, file_error_text(err));
        return false;
    }
    // The marks in memory follow only after the file is written, so a failed write leaves both as
    // they were.
    take.marks = marks;
    return true;
}

}  // namespace

// The steps down to the journal only plan and prepare, and can stop without a capture having
// moved. The order after that matters: journal, moves, take.txt, journal gone, and then the fields
// of `take`, which still describe the old state if any earlier step fails.
bool take_apply(Take& take, const TakeEdit& edit, std::string& why)
{
    why.clear();
    const std::string& dir = take.dir;
    const std::set<std::string> now = names_of(take.shots, take.sound);
    const std::set<std::string> wanted = names_of(edit.shots, edit.sound);
    std::vector<TakeMove> moves;
    std::set<std::string> arriving;
    bool removed_used = false;
    for (const TakeArrival& a : edit.arrivals) {
        const std::string temp = name_in(dir, a.temp);
        // The temporary file must lie directly in DIR, since the moves are names relative to it,
        // and the final name must be free, so that an arrival does not replace a file of the take.
        if (temp.empty() || temp.find('/') != std::string::npos || exists(dir + "/" + a.name)) {
            why = texts::format(texts::arrival_name_taken, a.name);
            return false;
        }
        moves.push_back({temp, a.name});
        arriving.insert(a.name);
    }
    for (const std::string& file : wanted) {
        // A file the take lists already passes even when it is missing from the folder, so one
        // lost picture does not block every other change.
        if (now.count(file) != 0 || arriving.count(file) != 0 || exists(dir + "/" + file))
            continue;
        // The newest copy is the one that left last under this name, which is what an undo of a
        // delete needs back.
        const std::string from = newest_removed(dir, file);
        if (from.empty()) {
            why = texts::format(texts::file_nowhere_in_take, file);
            return false;
        }
        moves.push_back({std::string(kRemoved) + "/" + from, file});
        removed_used = true;
    }
    // Names given out in this change but not yet on disk. Say a.jpg and a-2.jpg both leave while
    // removed/ holds an a.jpg: a-2.jpg keeps its name, and a.jpg, finding copy 1 on disk and copy
    // 2 planned, becomes a-3.jpg.
    std::set<std::string> planned;
    for (const std::string& file : now) {
        // A file that is already missing from the folder has nothing to move, so its line can
        // still be taken off the list.
        if (wanted.count(file) != 0 || !exists(dir + "/" + file))
            continue;
        std::string name;
        for (int copy = 1; copy < 10000 && name.empty(); ++copy) {
            const std::string variant = removed_variant(file, copy);
            if (planned.count(variant) == 0 && !exists(dir + "/" + kRemoved + "/" + variant))
                name = variant;
        }
        planned.insert(name);
        moves.push_back({file, std::string(kRemoved) + "/" + name});
        removed_used = true;
    }
    // Needed for files coming back as well as for files leaving: both kinds of move go through
    // removed/.
    if (removed_used && !removed_folder_ready(dir, why))
        return false;
    // Has to come before take.txt is replaced, while the original text can still be read.
    if (take.keep_original && !keep_original_list(take, why))
        return false;

    // The journal holds the whole new list and the moves, enough to finish the change without
    // `edit` if the program stops halfway.
    TakeJournal journal;
    journal.what = edit.what;
    journal.list.rate = edit.rate;
    journal.list.rotation = edit.rotation;
    journal.list.shots = edit.shots;
    journal.list.sound = edit.sound;
    journal.moves = moves;
    if (const int err = take_journal_write(dir, journal)) {
        std::fprintf(stderr, "Cannot write %s: %s\n", take_journal_path(dir).c_str(),
                     std::strerror(err));
        why = texts::format(texts::journal_not_written, file_error_text(err));
        return false;
    }
    // From here on the change is made, now or when the take is next opened.
    if (!take_journal_move(dir, moves, why)) {
        // The journal goes too; left behind, it would have the change made at the next opening
        // after it was reported as failed.
        take_io_unlink(take_journal_path(dir));
        return false;
    }
    if (const int err = take_io_replace(take_list_path(dir), take_list_text(journal.list))) {
        std::fprintf(stderr, "Cannot write %s: %s\n", take_list_path(dir).c_str(),
                     std::strerror(err));
        why = texts::format(texts::take_list_not_written, file_error_text(err));
        // The files go back while the journal still stands, and it is removed only afterwards. In
        // the other order, a crash in between would leave files moved with no record of it.
        take_journal_move_back(dir, moves);
        take_io_unlink(take_journal_path(dir));
        return false;
    }
    take_io_unlink(take_journal_path(dir));
    // Both the files and take.txt are in their new state by now, so the memory can follow with no
    // step left that might fail.
    take.shots = edit.shots;
    take.rate = edit.rate;
    take.rotation = edit.rotation;
    take.sound = edit.sound;
    // The number only rises: with 7 as the next number, the arrival of take_00007.jpg makes it 8,
    // and undoing that capture does not bring it back to 7. A new capture therefore does not take
    // the name of one lying in removed/.
    for (const TakeArrival& a : edit.arrivals)
        take.next_number = std::max(take.next_number, take_shot_number(a.name) + 1);
    return true;
}

namespace {

// The starting point of each edit: the state as it is and no arrivals, so a caller sets just the
// field it changes and take_apply sees the rest as kept.
TakeEdit edit_of(const Take& take, std::string what)
{
    TakeEdit edit;
    edit.shots = take.shots;
    edit.rate = take.rate;
    edit.rotation = take.rotation;
    edit.sound = take.sound;
    edit.what = std::move(what);
    return edit;
}

// "" for an index past the end, so the messages can be built before the index is checked.
std::string file_at(const Take& take, size_t i)
{
    return i < take.shots.size() ? take.shots[i].file : "";
}

}  // namespace

// Takes out one line, not the file: if the capture is held elsewhere in the list, take_apply still
// finds its name wanted and leaves the picture in place. An index past the end gives an edit with
// the list unchanged.
TakeEdit take_edit_delete(const Take& take, size_t i)
{
    TakeEdit edit = edit_of(take, texts::format(texts::change_delete, file_at(take, i)));
    if (i < edit.shots.size())
        edit.shots.erase(edit.shots.begin() + long(i));
    return edit;
}

TakeEdit take_edit_back(const Take& take)
{
    // On an empty take, size() - 1 wraps round to the largest size_t, which file_at answers with
    // "".
    TakeEdit edit = edit_of(take, texts::format(texts::change_back, file_at(take, take.shots.size() - 1)));
    if (!edit.shots.empty())
        edit.shots.pop_back();
    return edit;
}

TakeEdit take_edit_duration(const Take& take, size_t i, int duration)
{
    TakeEdit edit = edit_of(take, texts::format(texts::change_duration, file_at(take, i)));
    // Held between 1 and kTakeMaxDuration, so a request for 0 or less gives 1.
    if (i < edit.shots.size())
        edit.shots[i].duration = std::max(1, std::min(kTakeMaxDuration, duration));
    return edit;
}

TakeEdit take_edit_hold(const Take& take, size_t i)
{
    TakeEdit edit = edit_of(take, texts::format(texts::change_hold, file_at(take, i)));
    // The new line goes right after the old one and names the same file: A B held at 0 becomes A A
    // B, with no new picture on disk.
    if (i < edit.shots.size())
        edit.shots.insert(edit.shots.begin() + long(i) + 1, take.shots[i]);
    return edit;
}

// Exchanges two captures and does not shift those between: A B C D with i = 0 and delta = 2
// becomes C B A D. A target before the first or after the last capture leaves the order alone.
TakeEdit take_edit_move(const Take& take, size_t i, int delta)
{
    TakeEdit edit = edit_of(take, texts::format(texts::change_move, file_at(take, i)));
    const long to = long(i) + delta;
    if (i < edit.shots.size() && to >= 0 && to < long(edit.shots.size()))
        std::swap(edit.shots[i], edit.shots[size_t(to)]);
    return edit;
}

TakeEdit take_edit_rotation(const Take& take, int degrees)
{
    TakeEdit edit = edit_of(take, texts::format(texts::change_rotation, degrees));
    edit.rotation = degrees;
    return edit;
}

TakeEdit take_edit_rate(const Take& take, int rate)
{
    TakeEdit edit = edit_of(take, texts::format(texts::change_rate, rate));
    edit.rate = rate;
    return edit;
}

// Names are given here, but take.next_number is only read: it moves on in take_apply, so an edit
// that is built and dropped uses up no number. For the same reason, two edits built from the same
// take would give out the same names.
TakeEdit take_edit_capture(const Take& take, size_t at, const std::vector<TakeNewCapture>& captures)
{
    TakeEdit edit = edit_of(take, "");
    // An index past the end means the end, which also keeps the insert below within the list.
    at = std::min(at, edit.shots.size());
    long long number = take.next_number;
    std::vector<TakeShot> fresh;
    std::string names;
    for (const TakeNewCapture& c : captures) {
        const std::string name = take_shot_name(number++);
        TakeShot shot{name, c.duration, ""};
        edit.arrivals.push_back({c.temp, name});
        if (!c.raw_temp.empty()) {
            // The RAW file shares the picture's number: take_00007.jpg with ".cr2" gives
            // take_00007.cr2.
            shot.raw = name.substr(0, name.rfind('.')) + c.raw_ext;
            edit.arrivals.push_back({c.raw_temp, shot.raw});
        }
        fresh.push_back(shot);
        names += (names.empty() ? "" : ", ") + name;
    }
    // The message can only be made now, when all the names are known; edit_of was given "" for
    // that reason.
    if (!names.empty())
        edit.what = texts::format(texts::change_capture, names);
    edit.shots.insert(edit.shots.begin() + long(at), fresh.begin(), fresh.end());
    return edit;
}

TakeEdit take_edit_sound(const Take& take, const TakeSound& sound, const std::string& temp)
{
    const texts::Text what = take.sound.file.empty() ? texts::change_sound : texts::change_sound_replaced;
    TakeEdit edit = edit_of(take, texts::format(what, sound.file));
    edit.sound = sound;
    // Without a temporary file nothing arrives, and take_apply has to find sound.file in the take,
    // in the folder or in removed/.
    if (!temp.empty())
        edit.arrivals.push_back({temp, sound.file});
    return edit;
}

// The edit only stops naming the sound. Its file then counts as unused, and take_apply moves it to
// removed/, where an undo finds it.
TakeEdit take_edit_sound_remove(const Take& take)
{
    TakeEdit edit = edit_of(take, texts::format(texts::change_sound_removed, take.sound.file));
    edit.sound = TakeSound{};
    return edit;
}

TakeEdit take_edit_sound_shift(const Take& take, int frames)
{
    // to_string writes the minus itself, so only the plus is added: 3 gives "+3", -2 gives "-2"
    // and 0 gives "+0".
    const std::string signed_frames = (frames < 0 ? "" : "+") + std::to_string(frames);
    TakeEdit edit = edit_of(take, texts::format(frames == 1 || frames == -1 ? texts::change_sound_shift
                                                                            : texts::change_sound_shift_frames,
                                                signed_frames));
    const long start = long(take.sound.start) + frames;
    // The start may be negative but stays within kTakeMaxSoundShift either way. From 10, a shift
    // of -25 gives -15. The message above names the shift asked for, even when the limit shortens
    // it.
    edit.sound.start = int(std::max<long>(-kTakeMaxSoundShift, std::min<long>(kTakeMaxSoundShift, start)));
    return edit;
}

TakeEdit take_edit_sound_on(const Take& take, bool on)
{
    TakeEdit edit = edit_of(take, texts::tr(on ? texts::change_sound_on : texts::change_sound_off));
    edit.sound.on = on;
    return edit;
}

std::string take_sound_name(const Take& take, const std::string& ext)
{
    std::string tail;
    // The dot and one to five letters or digits: ".WAV" becomes ".wav", while ".m4-a" is dropped
    // and the name ends after its number. This also bounds the length that has to fit in `name`.
    if (ext.size() >= 2 && ext.size() <= 6 && ext[0] == '.' &&
        std::all_of(ext.begin() + 1, ext.end(), [](unsigned char c) { return std::isalnum(c) != 0; }))
        for (unsigned char c : ext)
            tail += char(std::tolower(c));
    for (int n = 1; n < 1000000; ++n) {
        char name[40];
        std::snprintf(name, sizeof name, "sound_%03d%s", n, tail.c_str());
        // The listed sound is compared by name as well, because its file may be missing from the
        // folder while the take still refers to it.
        if (!exists(take.dir + "/" + name) && newest_removed(take.dir, name).empty() &&
            name != take.sound.file)
            return name;
    }
    return "";
}

TakeEdit take_edit_unlisted(const Take& take, const std::vector<std::string>& unlisted)
{
    TakeEdit edit = edit_of(take, texts::tr(texts::change_unlisted_back));
    for (const std::string& file : unlisted) {
        const long long number = take_shot_number(file);
        // With 1, 2 and 5 listed, number 3 goes in before 5. Each file is placed in the list that
        // already holds the ones before it, so several missing in one gap end up in number order.
        auto at = std::find_if(edit.shots.begin(), edit.shots.end(), [&](const TakeShot& s) {
            return take_shot_number(s.file) > number;
        });
        edit.shots.insert(at, TakeShot{file, 1, ""});
    }
    return edit;
}

void TakeHistory::record(TakeStep step)
{
    redo_.clear();
    undo_.push_back(std::move(step));
    // One step comes in, so dropping the oldest one is enough to stay at kLevels.
    if (undo_.size() > kLevels)
        undo_.erase(undo_.begin());
}

// Needs a step to undo, so callers check can_undo first. References from next_undo are invalid
// after this.
void TakeHistory::undone()
{
    redo_.push_back(undo_.back());
    undo_.pop_back();
}

void TakeHistory::restore(std::vector<TakeStep> undo, std::vector<TakeStep> redo)
{
    undo_ = std::move(undo);
    redo_ = std::move(redo);
    // Keeps the newest kLevels steps: of 103, the first 3 go.
    if (undo_.size() > kLevels)
        undo_.erase(undo_.begin(), undo_.end() - long(kLevels));
}

void TakeHistory::redone()
{
    undo_.push_back(redo_.back());
    redo_.pop_back();
}

bool take_change(Take& take, TakeHistory& history, const TakeEdit& edit, const TakeView& before,
                 const TakeView& after, std::string& why)
{
    // The old side has to be copied before take_apply, which overwrites these fields of `take`.
    TakeStep step;
    step.before = take.shots;
    step.rate_before = take.rate;
    step.rotation_before = take.rotation;
    step.sound_before = take.sound;
    if (!take_apply(take, edit, why))
        return false;
    step.after = take.shots;
    step.rate_after = take.rate;
    step.rotation_after = take.rotation;
    step.sound_after = take.sound;
    step.view_before = before;
    step.view_after = after;
    step.what = edit.what;
    // Recorded only after success: a failed change must neither add a step nor clear what can be
    // redone.
    history.record(std::move(step));
    return true;
}

bool take_mark_change(Take& take, TakeHistory& history, long film_frame, const std::string& typed,
                      const TakeView& view, std::string& why)
{
    why.clear();
    std::string text;
    if (!take_mark_clean(typed, text, why))
        return false;
    // Marks are kept by the sound's frames, so the limit is checked on the converted frame and not
    // on the one in the film. It also comes before the casts to int below.
    const long frame = take_mark_frame(take.sound, film_frame);
    if (frame < -kTakeMaxMarkFrame || frame > kTakeMaxMarkFrame) {
        why = texts::tr(texts::mark_too_far_from_sound);
        return false;
    }
    TakeMarks marks = take.marks;
    const auto old = marks.find(int(frame));
    if (text.empty() && old == marks.end())
        return true;  // nothing there, nothing to remove
    // The same text again is a success without a step; recording one would clear the redo steps
    // for a change that alters nothing.
    if (old != marks.end() && old->second == text)
        return true;
    TakeStep step;
    // Both sides of the list, rate, turn and sound are the same, so the step is complete although
    // only the marks differ.
    step.before = step.after = take.shots;
    step.rate_before = step.rate_after = take.rate;
    step.rotation_before = step.rotation_after = take.rotation;
    step.sound_before = step.sound_after = take.sound;
    step.marks_changed = true;
    step.marks_before = take.marks;
    if (text.empty())
        marks.erase(int(frame));
    else
        marks[int(frame)] = text;
    if (!marks_apply(take, marks, why))
        return false;
    step.marks_after = take.marks;
    step.view_before = step.view_after = view;
    // Frames count from 0 in the code and from 1 in the message: film frame 0 is shown as 1.
    step.what = text.empty() ? texts::format(texts::change_mark_removed, film_frame + 1)
                             : texts::format(texts::change_mark, text, film_frame + 1);
    history.record(std::move(step));
    return true;
}

bool take_undo(Take& take, TakeHistory& history, TakeView& view, std::string& what,
               std::string& why)
{
    why.clear();
    if (!history.can_undo())
        return false;
    const TakeStep& step = history.next_undo();
    // A step of marks puts back the whole earlier set through marks_apply, and take.txt and the
    // captures are not touched.
    if (step.marks_changed) {
        if (!marks_apply(take, step.marks_before, why))
            return false;
        view = step.view_before;
        what = step.what;
        history.undone();
        return true;
    }
    // No arrivals are needed: files the earlier list names again are fetched from removed/ by
    // take_apply, and a capture being undone is moved there.
    TakeEdit edit;
    edit.shots = step.before;
    edit.rate = step.rate_before;
    edit.rotation = step.rotation_before;
    edit.sound = step.sound_before;
    edit.what = texts::format(texts::change_undo, step.what);
    if (!take_apply(take, edit, why))
        return false;
    // `step` refers to an element of the history, so the view and the message are copied before
    // undone() removes it.
    view = step.view_before;
    what = step.what;
    history.undone();
    return true;
}

bool take_redo(Take& take, TakeHistory& history, TakeView& view, std::string& what,
               std::string& why)
{
    why.clear();
    if (!history.can_redo())
        return false;
    // The mirror of take_undo: it applies the `after` side and returns the view that followed the
    // change. A failure leaves the step where it was, to be tried again.
    const TakeStep& step = history.next_redo();
    if (step.marks_changed) {
        if (!marks_apply(take, step.marks_after, why))
            return false;
        view = step.view_after;
        what = step.what;
        history.redone();
        return true;
    }
    TakeEdit edit;
    edit.shots = step.after;
    edit.rate = step.rate_after;
    edit.rotation = step.rotation_after;
    edit.sound = step.sound_after;
    edit.what = texts::format(texts::change_redo, step.what);
    if (!take_apply(take, edit, why))
        return false;
    view = step.view_after;
    what = step.what;
    history.redone();
    return true;
}
