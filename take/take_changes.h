// Changes of the take. Every change - a capture, a capture taken back,
// delete, duration, hold, move, the rate, undo and redo - is the take going
// from one list to another through take_apply, one transaction: files the
// new list no longer has move into DIR/removed/, files it has again come
// back from there, new captures' pictures take their names, and take.txt is
// written; a crash at any instant leaves the take as before or as after
// (take/take_journal.h). Nothing is ever deleted. A file listed twice (a
// hold) stays in the folder while any line lists it.
#ifndef ZIVO_TAKE_TAKE_CHANGES_H
#define ZIVO_TAKE_TAKE_CHANGES_H

#include "take/take.h"

#include <cstddef>
#include <string>
#include <vector>

// A new file of the take: written and synced under a temporary name in
// DIR, it becomes `name` with the change.
struct TakeArrival {
    std::string temp;  // a path in DIR
    std::string name;  // its name in DIR
};

// One change: the list and rate the take is to have, and its new files.
struct TakeEdit {
    std::vector<TakeShot> shots;
    int rate = kTakeDefaultRate;
    int rotation = 0;
    TakeSound sound;
    std::vector<TakeArrival> arrivals;
    std::string what;  // what the change is, in Portuguese, for messages
};

// Makes the take as `edit` says, all or nothing: true when done; false,
// with `why` in Portuguese (and the system's text on standard error) and
// the take, its files and take.txt as they were. `removed` must be a folder
// of the take itself (a link or a file there is refused). A take.txt that
// did not read cleanly when opened is copied, dated, before it is first
// written anew.
bool take_apply(Take& take, const TakeEdit& edit, std::string& why);

// Edits of the take as it is now (`i` a capture's index, from 0).
TakeEdit take_edit_delete(const Take& take, size_t i);
TakeEdit take_edit_back(const Take& take);  // the last capture
TakeEdit take_edit_duration(const Take& take, size_t i, int duration);
TakeEdit take_edit_hold(const Take& take, size_t i);  // listed again after itself
TakeEdit take_edit_move(const Take& take, size_t i, int delta);
TakeEdit take_edit_rate(const Take& take, int rate);
// The take turned to `degrees` clockwise (0, 90, 180, 270).
TakeEdit take_edit_rotation(const Take& take, int degrees);
// New captures at index `at`: each picture (and RAW file, "" when none)
// written under its temporary name, named from the take's next number on.
struct TakeNewCapture {
    std::string temp;
    int duration = 1;
    std::string raw_temp{};  // a RAW file beside it
    std::string raw_ext{};   // ".cr2"
};
TakeEdit take_edit_capture(const Take& take, size_t at, const std::vector<TakeNewCapture>& captures);
// The take's sound: a new one (its copy written under the temporary name
// `temp` in DIR, to become `sound.file`; the sound it replaces goes into
// removed/), none, moved by `frames` real frames, on or off.
TakeEdit take_edit_sound(const Take& take, const TakeSound& sound, const std::string& temp);
TakeEdit take_edit_sound_remove(const Take& take);
TakeEdit take_edit_sound_shift(const Take& take, int frames);
TakeEdit take_edit_sound_on(const Take& take, bool on);
// A name for a new sound of the take, "sound_001.EXT", that no file of DIR
// or DIR/removed has: the sound it replaces keeps its own name in removed/.
// `ext` is the source's (".wav"); one not of letters and digits is left out.
std::string take_sound_name(const Take& take, const std::string& ext);
// Captures found in the folder but not listed, each put back in its
// number's place: before the first listed capture with a higher number.
TakeEdit take_edit_unlisted(const Take& take, const std::vector<std::string>& unlisted);

// Where the window stood, kept with each change so that undo and redo put
// it back: the capture point (0: the end) and the strip's selection.
struct TakeView {
    int point = 0;
    int cell = 0;
};

// One change, as undo and redo replay it.
struct TakeStep {
    std::vector<TakeShot> before, after;
    int rate_before = kTakeDefaultRate, rate_after = kTakeDefaultRate;
    int rotation_before = 0, rotation_after = 0;
    TakeSound sound_before, sound_after;
    // A step of the sound's marks changes marks.txt alone, nothing else of
    // the take; other steps leave the marks as they are.
    bool marks_changed = false;
    TakeMarks marks_before, marks_after;
    TakeView view_before, view_after;
    std::string what;
};

// Undo and redo, a bounded number of levels.
class TakeHistory {
public:
    static constexpr size_t kLevels = 100;
    // A new change: what was undone can no longer be redone.
    void record(TakeStep step);
    bool can_undo() const { return !undo_.empty(); }
    bool can_redo() const { return !redo_.empty(); }
    // The step to undo or redo; `undone`/`redone` move it to the other side
    // once the take has followed.
    const TakeStep& next_undo() const { return undo_.back(); }
    const TakeStep& next_redo() const { return redo_.back(); }
    void undone();
    void redone();
    // The steps, oldest first, and the steps undone, the next to redo last.
    const std::vector<TakeStep>& undo_steps() const { return undo_; }
    const std::vector<TakeStep>& redo_steps() const { return redo_; }
    void restore(std::vector<TakeStep> undo, std::vector<TakeStep> redo);

private:
    std::vector<TakeStep> undo_, redo_;
};

// take_apply, recorded in the history with where the window stood before
// and where it stands after.
bool take_change(Take& take, TakeHistory& history, const TakeEdit& edit, const TakeView& before,
                 const TakeView& after, std::string& why);
// The mark on the film's real frame `film_frame` set to `typed` (removed
// when it is empty), kept at the sound's frame under it; recorded for undo
// with the window standing where `view` says. marks.txt is written anew
// alone, crash-safely; when it had lines that did not read, a dated copy
// of it is made first, and a marks.txt that cannot be read at all is never
// written over. False with `why` (Portuguese) and nothing changed.
bool take_mark_change(Take& take, TakeHistory& history, long film_frame, const std::string& typed,
                      const TakeView& view, std::string& why);

// The last change undone, or the last undone change made again; `view`
// is then where the window stood. False with `why` when there is none
// (`why` empty then) or it could not be made.
bool take_undo(Take& take, TakeHistory& history, TakeView& view, std::string& what,
               std::string& why);
bool take_redo(Take& take, TakeHistory& history, TakeView& view, std::string& what,
               std::string& why);

#endif
