/*
 * Stores the undo and redo steps of a take beside it as text and rebuilds them when the take is
 * opened. Saving writes each step as a difference: how many captures at the start and end stayed
 * the same, and the lines between that went or came. Loading parses all lines first, then walks
 * from the take's present state back through the undo steps and on through the redo steps, filling
 * in the full lists. A hash ties the file to the list it was saved with, and a step that does not
 * fit the state it should lead from or to makes the whole history be refused.
 */
#include "take/take_history_file.h"

#include "take/take_io.h"
#include "texts/take_texts.h"

#include <algorithm>
#include <map>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Compared with the first line as a whole; a file that starts with anything else is refused as
// damaged.
const char kHeader[] = "zivo-take-history 1";
// Steps of a few lines each, for at most a few hundred steps.
constexpr off_t kMaxBytes = 64L * 1024 * 1024;

// Covers what take_list_text writes for the list, rate, turn and sound. The marks are not passed
// in, so a change of marks.txt is noticed only later, by replay_marks.
std::string list_hash(const Take& take)
{
    TakeList list;
    list.rate = take.rate;
    list.shots = take.shots;
    list.sound = take.sound;
    list.rotation = take.rotation;
    const std::string text = take_list_text(list);
    unsigned long long h = 1469598103934665603ULL;  // FNV-1a
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    char out[20];
    std::snprintf(out, sizeof out, "%016llx", h);
    return out;
}

bool same(const TakeShot& a, const TakeShot& b)
{
    return a.file == b.file && a.duration == b.duration && a.raw == b.raw;
}

// Gives for example "- take_00003.jpg 2 take_00003.cr2". The fields are read back word by word, so
// the names must hold no blanks.
std::string shot_line(char sign, const TakeShot& s)
{
    return std::string(1, sign) + " " + s.file + " " + std::to_string(s.duration) +
           (s.raw.empty() ? "" : " " + s.raw) + "\n";
}

// "none" stands for no sound and is what parse_sound accepts for it, so the two must change
// together.
std::string sound_text(const TakeSound& sound)
{
    return sound.file.empty() ? "none" : take_sound_fields(sound);
}

bool parse_sound(const std::string& text, TakeSound& sound)
{
    sound = TakeSound{};
    return text == "none" || take_sound_fields_read(text, sound);
}

// Frame -> (text before, text after) where two sets of marks differ.
std::map<int, std::pair<std::string, std::string>> marks_diff(const TakeMarks& before,
                                                              const TakeMarks& after)
{
    std::map<int, std::pair<std::string, std::string>> diff;
    // A frame marked on one side only keeps "" on the other. From {5: a} to {5: b, 9: c} the
    // result is 5: (a, b) and 9: ("", c).
    for (const auto& m : before)
        diff[m.first].first = m.second;
    for (const auto& m : after)
        diff[m.first].second = m.second;
    // erase returns the next position, so the loop advances by itself after a removal; frames with
    // the same text on both sides go.
    for (auto it = diff.begin(); it != diff.end();)
        it = it->second.first == it->second.second ? diff.erase(it) : std::next(it);
    return diff;
}

// Finds the kept captures at both ends and writes only what lies between. Deleting B from A B C
// gives prefix 1, suffix 1 and the single line "- B". The lines for sound, turn and marks must
// come before those for captures, because the loader takes them only while a step has no captures
// yet.
void write_step(std::string& text, const char* kind, const TakeStep& step)
{
    const auto& b = step.before;
    const auto& a = step.after;
    size_t prefix = 0;
    while (prefix < b.size() && prefix < a.size() && same(b[prefix], a[prefix]))
        ++prefix;
    size_t suffix = 0;
    // The suffix stops where the prefix ended, so no capture is counted twice. Holding A in a list
    // of one, A to A A, gives prefix 1 and suffix 0 with one "+ A".
    while (suffix < b.size() - prefix && suffix < a.size() - prefix &&
           same(b[b.size() - 1 - suffix], a[a.size() - 1 - suffix]))
        ++suffix;
    std::string what = step.what;
    // A line break in the message would split the step's line. The test is on unsigned bytes, so
    // those of accented letters in UTF-8 are kept.
    std::replace_if(what.begin(), what.end(), [](unsigned char c) { return c < 0x20; }, ' ');
    // The message goes last because it may contain blanks; the eight numbers before it are in the
    // order parse_step expects.
    text += std::string(kind) + " " + std::to_string(prefix) + " " + std::to_string(suffix) + " " +
            std::to_string(step.rate_before) + " " + std::to_string(step.rate_after) + " " +
            std::to_string(step.view_before.point) + " " + std::to_string(step.view_before.cell) +
            " " + std::to_string(step.view_after.point) + " " +
            std::to_string(step.view_after.cell) + " " + what + "\n";
    // The sound only when the step changed it.
    if (step.sound_before != step.sound_after) {
        // The old sound comes first; the loader refuses an "s+" without an "s-" before it.
        text += "s- " + sound_text(step.sound_before) + "\n";
        text += "s+ " + sound_text(step.sound_after) + "\n";
    }
    // The turn likewise: "o BEFORE AFTER".
    if (step.rotation_before != step.rotation_after)
        text += "o " + std::to_string(step.rotation_before) + " " +
                std::to_string(step.rotation_after) + "\n";
    // Tabs separate the fields, since the text of a mark may contain blanks. Only the frames that
    // differ are written, not both sets.
    if (step.marks_changed)
        for (const auto& change : marks_diff(step.marks_before, step.marks_after))
            text += "m " + std::to_string(change.first) + "\t" + change.second.first + "\t" +
                    change.second.second + "\n";
    for (size_t i = prefix; i < b.size() - suffix; ++i)
        text += shot_line('-', b[i]);
    for (size_t i = prefix; i < a.size() - suffix; ++i)
        text += shot_line('+', a[i]);
}

// A step as read: what it changed, between the lines it kept.
struct StoredStep {
    bool undo = true;
    size_t prefix = 0, suffix = 0;
    // The lines that went and the lines that came. Undo puts `minus` in the place of `plus`, redo
    // the other way round.
    std::vector<TakeShot> minus, plus;
    // Set when the file has such a line for the step. Otherwise both sides are filled in from the
    // state reached while replaying.
    bool sound_changed = false;
    bool rotation_changed = false;
    std::map<int, std::pair<std::string, std::string>> marks;
    // Only partly filled by the parser: the lists before and after, and the full sets of marks,
    // are worked out in take_history_load.
    TakeStep step;
};

// Reads one word of at most nine characters, sign included, so atol cannot overflow. "+5", "-" and
// "3x" are refused, as is a value outside low..high.
bool number(std::istringstream& in, long low, long high, long& value)
{
    std::string word;
    if (!(in >> word) || word.size() > 9)
        return false;
    const size_t digits_from = word[0] == '-' ? 1 : 0;
    if (word.size() == digits_from ||
        !std::all_of(word.begin() + long(digits_from), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    value = std::atol(word.c_str());
    return value >= low && value <= high;
}

// One name within the folder, not a path: a line of the history must not lead to a file outside
// the take.
bool plain_name(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.size() < 256 &&
           name.find('/') == std::string::npos;
}

bool parse_shot(const std::string& line, TakeShot& shot)
{
    // Skips the sign and the blank, so the line must have at least two characters; the caller
    // checks that.
    std::istringstream in(line.substr(2));
    long duration = 0;
    if (!(in >> shot.file) || !plain_name(shot.file) || !number(in, 1, kTakeMaxDuration, duration))
        return false;
    shot.duration = int(duration);
    // The RAW name is optional: at the end of the line the read fails, shot.raw stays empty, and
    // the shot is still good.
    if (in >> shot.raw && !plain_name(shot.raw))
        return false;
    return true;
}

// "FRAME\tBEFORE\tAFTER", a frame not yet in `marks`, the texts marks
// (or "") that differ.
bool parse_mark_change(const std::string& text, std::map<int, std::pair<std::string, std::string>>& marks)
{
    const size_t tab1 = text.find('\t');
    const size_t tab2 = tab1 == std::string::npos ? tab1 : text.find('\t', tab1 + 1);
    // Exactly two tabs. If the first is missing, the second counts as missing too.
    if (tab2 == std::string::npos || text.find('\t', tab2 + 1) != std::string::npos)
        return false;
    std::istringstream in(text.substr(0, tab1));
    long frame = 0;
    std::string rest;
    // The number must be all there is before the first tab.
    if (!number(in, -kTakeMaxMarkFrame, kTakeMaxMarkFrame, frame) || (in >> rest))
        return false;
    const std::string before = text.substr(tab1 + 1, tab2 - tab1 - 1), after = text.substr(tab2 + 1);
    std::string clean, why;
    // Texts are cleaned before they become marks, so one that cleaning would still alter was not
    // written by a save.
    for (const std::string& t : {before, after})
        if (!take_mark_clean(t, clean, why) || clean != t)
            return false;
    // marks_diff writes a frame once and only when its texts differ, so anything else is damage.
    if (before == after || marks.count(int(frame)) != 0)
        return false;
    marks[int(frame)] = {before, after};
    return true;
}

// `marks` on the other side of a step's changes (`from` -> `to` of each):
// false when the marks are not as the step left them.
bool replay_marks(TakeMarks& marks, const std::map<int, std::pair<std::string, std::string>>& changes,
                  bool backwards)
{
    // Each frame must hold the text the step expects before it gets the other one. For 5: (a, b),
    // going backwards needs b at frame 5 and puts a there; "" means no mark. On a mismatch `marks`
    // may be partly changed, and the caller then gives up the whole load.
    for (const auto& c : changes) {
        const std::string& from = backwards ? c.second.second : c.second.first;
        const std::string& to = backwards ? c.second.first : c.second.second;
        const auto it = marks.find(c.first);
        if ((it == marks.end() ? std::string() : it->second) != from)
            return false;
        if (to.empty())
            marks.erase(c.first);
        else
            marks[c.first] = to;
    }
    return true;
}

bool parse_step(const std::string& line, StoredStep& s)
{
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind != "undo" && kind != "redo")
        return false;
    s.undo = kind == "undo";
    long v[8];
    // In the order of the line: prefix, suffix, the two rates, then point and cell before and
    // after. A cell may be -1, a point may not.
    const long limits[8][2] = {{0, 100000000}, {0, 100000000}, {1, 99}, {1, 99},
                               {0, 100000000}, {-1, 100000000}, {0, 100000000}, {-1, 100000000}};
    for (int i = 0; i < 8; ++i)
        if (!number(in, limits[i][0], limits[i][1], v[i]))
            return false;
    if (!take_rate_allowed(int(v[2])) || !take_rate_allowed(int(v[3])))
        return false;
    s.prefix = size_t(v[0]);
    s.suffix = size_t(v[1]);
    s.step.rate_before = int(v[2]);
    s.step.rate_after = int(v[3]);
    s.step.view_before = TakeView{int(v[4]), int(v[5])};
    s.step.view_after = TakeView{int(v[6]), int(v[7])};
    std::string rest;
    std::getline(in, rest);
    // getline leaves the blank that separates the last number from the message; it is cut off
    // here.
    s.step.what = rest.empty() ? rest : rest.substr(1);
    return true;
}

// `whole` as the list on the other side of the step: its kept lines around
// `middle`. False when the step does not fit that list.
bool rebuild(const std::vector<TakeShot>& whole, size_t prefix, size_t suffix,
             const std::vector<TakeShot>& old_middle, const std::vector<TakeShot>& new_middle,
             std::vector<TakeShot>& out)
{
    // This sum must be right before anything is indexed: it keeps whole[prefix + i] and the two
    // kept ranges within the list. With A C, prefix 1, suffix 1, nothing old and B new, the result
    // is A B C.
    if (prefix + suffix + old_middle.size() != whole.size())
        return false;
    for (size_t i = 0; i < old_middle.size(); ++i)
        if (!same(whole[prefix + i], old_middle[i]))
            return false;
    out.assign(whole.begin(), whole.begin() + long(prefix));
    out.insert(out.end(), new_middle.begin(), new_middle.end());
    out.insert(out.end(), whole.end() - long(suffix), whole.end());
    return true;
}

}  // namespace

std::string take_history_path(const std::string& dir)
{
    return dir + "/take.history";
}

// Undo steps go first, oldest to newest, then the redo steps with the next one to redo last, the
// order in which TakeHistory holds them.
int take_history_save(const Take& take, const TakeHistory& history)
{
    std::string text = std::string(kHeader) + "\nlist " + list_hash(take) + "\n";
    for (const TakeStep& step : history.undo_steps())
        write_step(text, "undo", step);
    for (const TakeStep& step : history.redo_steps())
        write_step(text, "redo", step);
    // The closing line marks a file written to its end; without it the loader refuses the file.
    text += "end\n";
    // Not synced: losing the undo steps in a power cut costs no capture, and
    // a history that did not reach the disk is refused when read.
    return take_io_replace(take_history_path(take.dir), text, false);
}

// False leaves `history` empty, since it is cleared first and filled only at the very end. An
// empty `why` with false means there is simply no history file.
bool take_history_load(const Take& take, TakeHistory& history, std::string& why)
{
    history = TakeHistory{};
    why.clear();
    const std::string path = take_history_path(take.dir);
    // O_NONBLOCK keeps a FIFO in its place from blocking the open, and O_NOFOLLOW makes a link
    // fail. The checks below use the open descriptor, so they are about the very file that is
    // read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) {
        if (errno != ENOENT)
            why = texts::tr(texts::history_unreadable);
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxBytes) {
        ::close(fd);
        why = texts::tr(texts::history_not_regular);
        return false;
    }
    std::string text(size_t(st.st_size), '\0');
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, &text[got], text.size() - got);
        if (n <= 0)
            break;
        got += size_t(n);
    }
    ::close(fd);
    // A file that became shorter, or a read that failed, leaves less text; the "end" line is then
    // missing and the history is refused.
    text.resize(got);

    std::istringstream in(text);
    std::string line;
    std::vector<StoredStep> steps;
    bool ended = false, listed = false, bad = false;
    if (!std::getline(in, line) || line != kHeader)
        bad = true;
    // A line goes to the first branch that fits it in its place. One that fits none, such as an
    // "s- " after capture lines, is tried as the start of a step and fails there.
    while (!bad && !ended && std::getline(in, line)) {
        if (line == "end") {
            ended = true;
        } else if (!listed) {
            listed = true;
            // Checked before any step is read, so a history left from another state of the take
            // gets its own message and is not called damaged.
            if (line != "list " + list_hash(take)) {
                why = texts::tr(texts::history_of_other_list);
                return false;
            }
        } else if ((line.compare(0, 3, "s- ") == 0 || line.compare(0, 3, "s+ ") == 0) &&
                   !steps.empty() && steps.back().minus.empty() && steps.back().plus.empty()) {
            StoredStep& s = steps.back();
            const bool before = line[1] == '-';
            TakeSound sound;
            // The old sound must come once and first, and the new one must differ from it, as
            // write_step only writes a real change.
            bad = !parse_sound(line.substr(3), sound) || (before && s.sound_changed) ||
                  (!before && !s.sound_changed) ||
                  (!before && sound == s.step.sound_before);
            (before ? s.step.sound_before : s.step.sound_after) = sound;
            s.sound_changed = true;
        } else if (line.compare(0, 2, "o ") == 0 && !steps.empty() && !steps.back().rotation_changed &&
                   steps.back().minus.empty() && steps.back().plus.empty()) {
            StoredStep& s = steps.back();
            std::istringstream words(line.substr(2));
            long before = 0, after = 0;
            // The range keeps the casts to int exact; take_rotation_allowed then decides which
            // turns are valid.
            bad = !number(words, 0, 270, before) || !number(words, 0, 270, after) ||
                  !take_rotation_allowed(int(before)) || !take_rotation_allowed(int(after)) ||
                  before == after;
            s.step.rotation_before = int(before);
            s.step.rotation_after = int(after);
            s.rotation_changed = true;
        } else if (line.compare(0, 2, "m ") == 0 && !steps.empty() && steps.back().minus.empty() &&
                   steps.back().plus.empty()) {
            bad = !parse_mark_change(line.substr(2), steps.back().marks);
        } else if ((line[0] == '-' || line[0] == '+') && line.size() > 2 && line[1] == ' ' &&
                   !steps.empty()) {
            TakeShot shot;
            bad = !parse_shot(line, shot);
            (line[0] == '-' ? steps.back().minus : steps.back().plus).push_back(shot);
        } else {
            steps.emplace_back();
            // Undo steps may not follow redo steps, since the split below relies on one group
            // after the other. The count is bounded as well, to 202 steps with kLevels at 100.
            bad = !parse_step(line, steps.back()) ||
                  (steps.size() > 1 && steps.back().undo && !steps[steps.size() - 2].undo) ||
                  steps.size() > 2 * TakeHistory::kLevels + 2;
        }
    }
    // Nothing may follow the end: a file written twice over is not ours.
    if (ended && std::getline(in, line))
        bad = true;
    if (bad || !ended || !listed) {
        why = texts::tr(texts::history_damaged);
        return false;
    }
    // Undo steps back from the list as it is; redo steps on from it.
    std::vector<TakeStep> undo, redo;
    // Steps before this point are undo, the rest redo. With no redo steps it is the end, and the
    // second walk does nothing.
    const auto first_redo = std::find_if(steps.begin(), steps.end(), [](const StoredStep& s) { return !s.undo; });
    // These five are the state the walk has reached. It starts from the take as it is, which the
    // newest undo step must have produced.
    std::vector<TakeShot> at = take.shots;
    int rate = take.rate;
    TakeSound sound = take.sound;
    int rotation = take.rotation;
    TakeMarks marks = take.marks;
    // A reverse iterator points at the element before its base, so this starts at the newest undo
    // step and goes towards the oldest.
    for (auto s = std::make_reverse_iterator(first_redo); s != steps.rend(); ++s) {
        TakeStep step = s->step;
        step.after = at;
        // The file stores only differences of marks; the full sets on both sides come from the
        // state before and after this replay.
        if (!s->marks.empty()) {
            step.marks_changed = true;
            step.marks_after = marks;
            if (!replay_marks(marks, s->marks, true)) {
                why = texts::tr(texts::history_not_marks);
                return false;
            }
            step.marks_before = marks;
        }
        if (!s->sound_changed)
            step.sound_before = step.sound_after = sound;
        if (!s->rotation_changed)
            step.rotation_before = step.rotation_after = rotation;
        // What the step says it left must be the state reached so far. To go back, its added lines
        // are looked for in the list and the removed ones put in their place.
        if (rate != step.rate_after || sound != step.sound_after || rotation != step.rotation_after ||
            !rebuild(at, s->prefix, s->suffix, s->plus, s->minus, step.before)) {
            why = texts::tr(texts::history_not_take);
            return false;
        }
        // The state steps back before the step is moved into the list, which would empty its
        // fields. Inserting at the front keeps the oldest step first.
        at = step.before;
        rate = step.rate_before;
        sound = step.sound_before;
        rotation = step.rotation_before;
        undo.insert(undo.begin(), std::move(step));
    }
    // Back to the present state: the redo steps lead on from there, not from the oldest undo step.
    at = take.shots;
    rate = take.rate;
    sound = take.sound;
    rotation = take.rotation;
    marks = take.marks;
    // From the end of the file backwards, because the next step to redo is stored last and is the
    // one that starts from the present state.
    for (auto s = std::make_reverse_iterator(steps.end()); s != std::make_reverse_iterator(first_redo); ++s) {
        TakeStep step = s->step;
        step.before = at;
        if (!s->marks.empty()) {
            step.marks_changed = true;
            step.marks_before = marks;
            if (!replay_marks(marks, s->marks, false)) {
                why = texts::tr(texts::history_not_marks);
                return false;
            }
            step.marks_after = marks;
        }
        if (!s->sound_changed)
            step.sound_before = step.sound_after = sound;
        if (!s->rotation_changed)
            step.rotation_before = step.rotation_after = rotation;
        // The same check the other way: the step must begin at the state reached, and its removed
        // lines give way to the added ones.
        if (rate != step.rate_before || sound != step.sound_before || rotation != step.rotation_before ||
            !rebuild(at, s->prefix, s->suffix, s->minus, s->plus, step.after)) {
            why = texts::tr(texts::history_not_take);
            return false;
        }
        at = step.after;
        rate = step.rate_after;
        sound = step.sound_after;
        rotation = step.rotation_after;
        // The first step replayed stays at the back, where next_redo looks for it.
        redo.insert(redo.begin(), std::move(step));
    }
    // Reached only when every step has fitted, so a history is taken over whole or not at all;
    // restore then limits the undo steps to kLevels.
    history.restore(std::move(undo), std::move(redo));
    return true;
}
