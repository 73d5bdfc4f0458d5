/*
 * Takes the take's folder, its list and the animation in memory from one list of captures to
 * another. take_change_to moves files between the folder and removed/, and replaces take.shots
 * only once take_save has written the new list; a failure on the way sends put_back over the moves
 * already made. list_follow_take needs the list as it was before the change, because it pairs
 * animation nodes with captures by position. TakeHistory holds the lists of both sides of a step,
 * so a step can be walked either way.
 */
#include "capture_app/take_changes.h"

#include "files/file_paths.h"
#include "media/jpeg_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

const char kRemovedName[] = "removed";

// Looks at the name itself without following a link, so a dangling symbolic link still counts as
// there. The error code keeps a failed lookup from throwing.
bool exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// take_00003.jpg, take_00003-2.jpg, take_00003-3.jpg, ...: the names a file
// of the take may have in removed/, the newest last.
std::string removed_variant(const std::string& file, int copy)
{
    if (copy == 1)
        return file;
    // Only the last dot splits the name: a.b.jpg as copy 2 is a.b-2.jpg, and a name without a dot
    // just gets -2 at its end.
    const size_t dot = file.rfind('.');
    const std::string stem = dot == std::string::npos ? file : file.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : file.substr(dot);
    return stem + "-" + std::to_string(copy) + ext;
}

// Moves DIR/file into removed/ under the first free variant; that name, or
// "" after a message.
std::string move_into_removed(const std::string& dir, const std::string& file)
{
    const std::string removed = dir + "/" + kRemovedName;
    if (mkdir(removed.c_str(), 0777) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "Cannot make %s: %s\n", removed.c_str(), std::strerror(errno));
        return "";
    }
    // Starting at EEXIST lets the loop begin. Only a name already taken leads to the next variant;
    // another error ends the search at once and is the one reported.
    int err = EEXIST;
    for (int copy = 1; err == EEXIST && copy < 10000; ++copy) {
        const std::string name = removed_variant(file, copy);
        err = take_move_no_replace(dir + "/" + file, removed + "/" + name);
        if (err == 0)
            return name;
    }
    std::fprintf(stderr, "Cannot move %s/%s into removed/: %s\n", dir.c_str(), file.c_str(),
                 std::strerror(err));
    return "";
}

// The newest file of that name in removed/, or "".
std::string newest_removed(const std::string& dir, const std::string& file)
{
    const std::string removed = dir + "/" + kRemovedName + "/";
    std::string newest;
    // Stops at the first missing variant. move_into_removed fills the first free name and a return
    // takes the last of the run, so the run stays unbroken: with the plain name and -2 there, -2
    // is returned.
    for (int copy = 1; copy < 10000 && exists(removed + removed_variant(file, copy)); ++copy)
        newest = removed_variant(file, copy);
    return newest;
}

// The files a list uses: each capture's picture and its RAW file.
std::set<std::string> names_of(const std::vector<TakeShot>& shots)
{
    // A set, because a held capture lists the same file several times. Deleting one of two
    // listings leaves the name in the set, and so the file in the folder.
    std::set<std::string> names;
    for (const TakeShot& shot : shots) {
        names.insert(shot.file);
        if (!shot.raw.empty())
            names.insert(shot.raw);
    }
    return names;
}

// A file moved, to be put back if the change cannot be finished.
struct Move {
    std::string from, to;
};

void put_back(const std::vector<Move>& moves)
{
    // Last move first, since a later move may have taken a name that an earlier one freed. A move
    // that cannot be reversed is reported and the rest still go back.
    for (auto m = moves.rbegin(); m != moves.rend(); ++m)
        if (int err = take_move_no_replace(m->to, m->from))
            std::fprintf(stderr, "Cannot move %s back to %s: %s\n", m->to.c_str(),
                         m->from.c_str(), std::strerror(err));
}

}  // namespace

bool take_change_to(Take& take, const std::vector<TakeShot>& to)
{
    const std::set<std::string> now = names_of(take.shots);
    const std::set<std::string> wanted = names_of(to);
    const std::string removed = take.dir + "/" + kRemovedName + "/";
    std::vector<Move> moves;
    for (const std::string& file : wanted) {
        // A file already in the folder is used as it is, even if the present list does not name
        // it.
        if (now.count(file) != 0 || exists(take.dir + "/" + file))
            continue;
        // Files come back before others leave, so a missing one is found out while there is little
        // to reverse.
        const std::string from = newest_removed(take.dir, file);
        int err = from.empty() ? ENOENT : take_move_no_replace(removed + from, take.dir + "/" + file);
        if (err != 0) {
            std::fprintf(stderr, "Cannot bring %s back from removed/: %s\n", file.c_str(),
                         std::strerror(err));
            put_back(moves);
            return false;
        }
        moves.push_back({removed + from, take.dir + "/" + file});
    }
    for (const std::string& file : now) {
        if (wanted.count(file) != 0)
            continue;
        const std::string name = move_into_removed(take.dir, file);
        if (name.empty()) {
            put_back(moves);
            return false;
        }
        moves.push_back({take.dir + "/" + file, removed + name});
    }
    // With a move made, removed/ exists, as one end of every move lies there. Both folders are
    // synced before the list that relies on the moves is written.
    if (!moves.empty()) {
        sync_directory(take.dir + "/" + kRemovedName);
        sync_directory(take.dir);
    }
    // The new list is saved from a copy, so take keeps its old shots if take_save fails.
    Take changed = take;
    changed.shots = to;
    if (!take_save(changed)) {
        put_back(moves);
        return false;
    }
    take.shots = to;
    return true;
}

void list_follow_take(ImgList* list, const std::vector<TakeShot>& before,
                      const std::vector<TakeShot>& after, const std::string& dir)
{
    // The nodes by file, in order; each is used once, then copied.
    std::map<std::string, std::vector<ImgNode*>> spare;
    std::map<std::string, ImgNode*> any;
    size_t i = 0;
    for (ImgNode* node = list->first; node != nullptr; node = node->next, ++i) {
        // Nodes beyond the old list match no capture. They stay out of both maps and are disposed
        // of below.
        if (i >= before.size())
            break;
        spare[before[i].file].push_back(node);
        any[before[i].file] = node;
    }
    std::vector<ImgNode*> chain;
    for (const TakeShot& shot : after) {
        ImgNode* node = nullptr;
        std::vector<ImgNode*>& free_nodes = spare[shot.file];
        if (!free_nodes.empty()) {
            node = free_nodes.front();
            free_nodes.erase(free_nodes.begin());
        } else if (any.count(shot.file) != 0) {
            // All nodes of this file are placed already, so the picture is copied from one of
            // them. From a, b to a, a, c: the first a keeps its node, the second is a copy, c is
            // read from disk and b is disposed of.
            node = imgnode_copy(any[shot.file]);
        } else {
            auto* frame = new zivo::Frame(list->width, list->height);
            const std::string path = dir + "/" + shot.file;
            if (!read_JPEG_fitted(path.c_str(), frame->GetData(), list->width, list->height)) {
                std::fprintf(stderr, "%s cannot be read: its capture is black\n", path.c_str());
                std::memset(frame->GetData(), 0, size_t(list->width) * list->height * 3);
            }
            node = imgnode_alloc(frame, 3, shot.duration);
        }
        node->duration = shot.duration;
        chain.push_back(node);
    }
    // Nodes of captures no longer listed, and any the take never had.
    std::set<ImgNode*> kept(chain.begin(), chain.end());
    // Still walks the old links, so it has to run before the chain is linked anew; next is read
    // before the node goes.
    for (ImgNode* node = list->first; node != nullptr;) {
        ImgNode* next = node->next;
        if (kept.count(node) == 0)
            imgnode_dispose(node);
        node = next;
    }
    list->first = chain.empty() ? nullptr : chain.front();
    list->total_frames = int(chain.size());
    // One node per capture, but as many real frames as its duration: durations 1, 3 and 2 give 3
    // frames and 6 real ones.
    list->total_real_frames = 0;
    for (size_t k = 0; k < chain.size(); ++k) {
        chain[k]->prev = k > 0 ? chain[k - 1] : nullptr;
        chain[k]->next = k + 1 < chain.size() ? chain[k + 1] : nullptr;
        list->total_real_frames += chain[k]->duration;
    }
    list->current = list->first;
    imglist_update_frames(list);
}

void TakeHistory::record(TakeStep step)
{
    redo_.clear();
    undo_.push_back(std::move(step));
    // One step was added, so dropping the oldest one is enough: the 101st change pushes out the
    // first.
    if (undo_.size() > kLevels)
        undo_.erase(undo_.begin());
}

// Needs can_undo(), as back() on an empty vector is undefined. The step only changes sides, so the
// two stacks together never outgrow kLevels.
void TakeHistory::undone()
{
    redo_.push_back(undo_.back());
    undo_.pop_back();
}

// The mirror of undone(), and needs can_redo().
void TakeHistory::redone()
{
    undo_.push_back(redo_.back());
    redo_.pop_back();
}
