#include "capture_app/take.h"

#include "files/file_paths.h"
#include "files/file_replacement.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char kRemovedName[] = "removed";

// The number of a capture file of ours ("take_00012.jpg", its RAW file
// "take_00012.cr2", or a taken-back "take_00012-2.jpg"), 0 for any other name. Any count of digits is read
// (up to what a number of 18 digits holds), so that a long number is never
// mistaken for a shorter one or overlooked.
long long shot_number(const std::string& name)
{
    const std::string prefix = "take_";
    if (name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    size_t end = prefix.size();
    while (end < name.size() && name[end] >= '0' && name[end] <= '9')
        ++end;
    if (end == prefix.size() || end == name.size() || (name[end] != '.' && name[end] != '-'))
        return 0;
    size_t first = prefix.size();
    while (first + 1 < end && name[first] == '0')
        ++first;
    if (end - first > 18)
        return kTakeMaxNumber;  // past every number we make: no new capture after it
    return std::min(std::atoll(name.c_str() + first), kTakeMaxNumber);
}

void report_errno(const char* what, const std::string& path)
{
    std::fprintf(stderr, "%s %s: %s\n", what, path.c_str(), std::strerror(errno));
}

// The highest capture number among the files of `dir`.
long long highest_number_in(const std::string& dir)
{
    long long highest = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        highest = std::max(highest, shot_number(entry.path().filename().string()));
    return highest;
}

// Moves DIR/file into DIR/removed/ as take_00003.jpg, else take_00003-2.jpg,
// take_00003-3.jpg, ...: never over a file there. `moved_to` is where it went;
// false (errno set) when it could not be moved.
bool move_into_removed(const std::string& dir, const std::string& file, std::string& moved_to)
{
    const std::string removed = dir + "/" + kRemovedName;
    const size_t dot = file.rfind('.');
    const std::string stem = dot == std::string::npos ? file : file.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : file.substr(dot);
    int err = EEXIST;
    for (int copy = 1; err == EEXIST && copy < 10000; ++copy) {
        moved_to = removed + "/" + (copy == 1 ? file : stem + "-" + std::to_string(copy) + ext);
        err = take_move_no_replace(dir + "/" + file, moved_to);
    }
    if (err != 0) {
        errno = err;
        report_errno("Cannot move into removed/:", dir + "/" + file);
        errno = err;
        return false;
    }
    return true;
}

// Files our writers leave only when killed between creating and renaming
// them: ".take_00008.jpg.5364.tmp" (a capture's picture, also with the
// replacement's ".XXXXXX" after it) and ".take.txt.XXXXXX".
bool our_temporary(const std::string& name)
{
    auto digits = [&](size_t from, size_t to) {
        if (from >= to)
            return false;
        for (size_t i = from; i < to; ++i)
            if (name[i] < '0' || name[i] > '9')
                return false;
        return true;
    };
    const std::string list = ".take.txt.";
    if (name.size() == list.size() + 6 && name.compare(0, list.size(), list) == 0)
        return true;
    // A stills camera's photograph before it is named: ".shot.5364.2.jpg.tmp".
    const std::string shot = ".shot.";
    if (name.compare(0, shot.size(), shot) == 0) {
        const size_t pid_end = name.find('.', shot.size());
        const size_t count_end = pid_end == std::string::npos ? pid_end : name.find('.', pid_end + 1);
        if (count_end == std::string::npos || !digits(shot.size(), pid_end) ||
            !digits(pid_end + 1, count_end) || name.size() < 4 ||
            name.compare(name.size() - 4, 4, ".tmp") != 0)
            return false;
        const size_t ext_end = name.size() - 4;
        return ext_end > count_end + 1 && ext_end - count_end <= 7 &&
               std::all_of(name.begin() + long(count_end) + 1, name.begin() + long(ext_end),
                           [](unsigned char c) { return std::isalnum(c) != 0; });
    }
    const std::string prefix = ".take_";
    if (name.compare(0, prefix.size(), prefix) != 0)
        return false;
    const size_t jpg = name.find(".jpg.", prefix.size());
    if (jpg == std::string::npos || !digits(prefix.size(), jpg))
        return false;
    const size_t tmp = name.find(".tmp", jpg + 5);
    if (tmp == std::string::npos || !digits(jpg + 5, tmp))
        return false;
    const size_t end = tmp + 4;
    return name.size() == end || (name.size() == end + 7 && name[end] == '.');
}

void remove_temporaries(const std::string& dir)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (!our_temporary(name) || !entry.is_regular_file(ec) || entry.is_symlink(ec))
            continue;
        if (::unlink(entry.path().c_str()) == 0)
            std::fprintf(stderr, "Removed %s, left by a program that did not end normally\n",
                         entry.path().c_str());
        else
            report_errno("Cannot remove", entry.path().string());
    }
}

}  // namespace

std::string take_shot_name(long long number)
{
    char name[40];
    std::snprintf(name, sizeof name, "take_%05lld.jpg", number);
    return name;
}

std::string take_default_dir(const std::string& home, std::time_t when)
{
    std::tm local = {};
    localtime_r(&when, &local);
    char name[32];
    std::strftime(name, sizeof name, "take-%Y%m%d-%H%M%S", &local);
    return home + "/Zivo/" + name;
}

std::string take_default_dir()
{
    const char* home = std::getenv("HOME");
    std::string base = home && *home ? home : "";
    if (base.empty()) {
        const passwd* user = getpwuid(getuid());
        base = user && user->pw_dir ? user->pw_dir : ".";
    }
    return take_default_dir(base, std::time(nullptr));
}

int take_move_no_replace(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without that rename: a second link, then the first goes.
    if (link(from.c_str(), to.c_str()) != 0)
        return errno;
    unlink(from.c_str());
    return 0;
}

bool take_lock(const std::string& dir)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        report_errno("Cannot open", dir);
        errno = err;
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK)
            std::fprintf(stderr, "The take %s is open in another program\n", dir.c_str());
        else
            report_errno("Cannot lock", dir);
        ::close(fd);
        errno = err;
        return false;
    }
    return true;  // the descriptor stays open: the lock lasts as long as the process
}

bool take_save(const Take& take)
{
    TakeList list;
    list.rate = take.rate;
    list.shots = take.shots;
    return take_write(take.dir, list);
}

bool take_open(Take& take, const std::string& dir)
{
    take = Take{};
    take.dir = dir;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        std::fprintf(stderr, "Cannot make the take's folder %s: %s\n", dir.c_str(),
                     ec ? ec.message().c_str() : "not a folder");
        errno = ec ? ec.value() : ENOTDIR;
        return false;
    }
    remove_temporaries(dir);
    TakeList list;
    if (!take_read(dir, list))
        return false;
    take.shots = std::move(list.shots);
    take.rate = list.rate;

    long long last = 0;
    for (const TakeShot& shot : take.shots)
        last = std::max(last, shot_number(shot.file));
    // Pictures written after the list was last saved.
    std::vector<std::pair<long long, std::string>> unlisted;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (shot_number(name) > last && name == take_shot_name(shot_number(name)) &&
            entry.is_regular_file(ec))
            unlisted.emplace_back(shot_number(name), name);
    }
    std::sort(unlisted.begin(), unlisted.end());
    for (const auto& picture : unlisted) {
        std::fprintf(stderr, "%s is in the folder but not in %s; taken in with duration 1\n",
                     picture.second.c_str(), take_list_path(dir).c_str());
        take.shots.push_back({picture.second, 1});
    }

    take.next_number = 1 + std::max({last, highest_number_in(dir),
                                     highest_number_in(dir + "/" + kRemovedName)});
    if (take.next_number > kTakeMaxNumber) {
        std::fprintf(stderr, "The take %s has no capture number left after its files' numbers\n",
                     dir.c_str());
        return false;
    }
    return unlisted.empty() || take_save(take);
}

std::string take_next_path(const Take& take)
{
    return take.dir + "/" + take_shot_name(take.next_number);
}

bool take_append(Take& take, int duration, const std::string& raw)
{
    return take_insert(take, take.shots.size(), duration, raw);
}

bool take_insert(Take& take, size_t index, int duration, const std::string& raw)
{
    index = std::min(index, take.shots.size());
    take.shots.insert(take.shots.begin() + long(index),
                      TakeShot{take_shot_name(take.next_number), duration, raw});
    take.next_number += 1;
    return take_save(take);
}

bool take_back(Take& take)
{
    if (take.shots.empty())
        return false;
    const std::string removed = take.dir + "/" + kRemovedName;
    if (mkdir(removed.c_str(), 0777) != 0 && errno != EEXIST) {
        const int why = errno;
        report_errno("Cannot make", removed);
        errno = why;
        return false;
    }
    // A link (or a file) in its place would send the capture out of the take.
    struct stat st;
    if (lstat(removed.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "Cannot move into %s: not a folder of the take\n", removed.c_str());
        errno = ENOTDIR;
        return false;
    }
    const TakeShot shot = take.shots.back();
    std::string moved_to;
    if (!move_into_removed(take.dir, shot.file, moved_to))
        return false;
    // The photograph is out; a RAW file that cannot follow is only reported.
    std::string raw_moved_to;
    if (!shot.raw.empty() && !move_into_removed(take.dir, shot.raw, raw_moved_to))
        raw_moved_to.clear();
    sync_directory(removed);
    take.shots.pop_back();
    if (take_save(take))
        return true;
    // All or nothing: a list that still names the capture keeps its file.
    const int save_err = errno != 0 ? errno : EIO;
    if (take_move_no_replace(moved_to, take.dir + "/" + shot.file) == 0) {
        if (!raw_moved_to.empty())
            take_move_no_replace(raw_moved_to, take.dir + "/" + shot.raw);
        sync_directory(take.dir);
        take.shots.push_back(shot);
    } else {
        report_errno("Cannot move back from removed/:", moved_to);
    }
    errno = save_err;
    return false;
}
