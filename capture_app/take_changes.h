// Changes to the take as a whole new list of captures: every edit (delete,
// duration, duplicate, move) and every undo or redo is the take going from
// one list to another. Files the new list no longer has move into
// DIR/removed/; files it has again come back from there; nothing is ever
// deleted. The history keeps the lists before and after each change.
#ifndef ZIVO_CAPTURE_APP_TAKE_CHANGES_H
#define ZIVO_CAPTURE_APP_TAKE_CHANGES_H

#include "capture_app/take.h"
#include "frames/imglist.h"

#include <string>
#include <vector>

// Makes `to` the take's list: files of the take (pictures and their RAW
// files) that `to` does not list
// move into removed/ (beside any of the same name, never over it), files
// `to` lists that are not in DIR come back from removed/ (the newest of
// that name), and take.txt is written. All or nothing: false, after a
// message on standard error, with the files and the list as they were.
bool take_change_to(Take& take, const std::vector<TakeShot>& to);

// The captures of `list`, which are those of `before` in order, rearranged
// as `after`: a capture kept keeps its picture, one listed twice gets a
// copy, one that comes back is read from DIR (black, reported, when it
// cannot be read). Leaves the list on its first capture.
void list_follow_take(ImgList* list, const std::vector<TakeShot>& before,
                      const std::vector<TakeShot>& after, const std::string& dir);

// One change of the take and where the window stood before and after it.
struct TakeStep {
    std::vector<TakeShot> before, after;
    int point_before = 0, point_after = 0;  // capture point (0: the end)
    int cell_before = 0, cell_after = 0;    // the strip's selection
};

// Undo and redo, a bounded number of levels.
class TakeHistory {
public:
    static constexpr size_t kLevels = 100;
    // A new change: what was undone can no longer be redone.
    void record(TakeStep step);
    bool can_undo() const { return !undo_.empty(); }
    bool can_redo() const { return !redo_.empty(); }
    // The step to undo or redo; `done` moves it to the other side once the
    // take has followed.
    const TakeStep& next_undo() const { return undo_.back(); }
    const TakeStep& next_redo() const { return redo_.back(); }
    void undone();
    void redone();

private:
    std::vector<TakeStep> undo_, redo_;
};

#endif
