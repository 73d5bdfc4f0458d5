#include "capture_app/take.h"

#include "files/file_paths.h"
#include "files/file_replacement.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char kListName[] = "take.txt";
const char kRemovedName[] = "removed";

std::string list_path(const std::string& dir)
{
    return dir + "/" + kListName;
}

// The number of a capture file of ours ("take_00012.jpg", its RAW file
// "take_00012.cr2", or a taken-back "take_00012-2.jpg"), 0 for any other name.
int shot_number(const std::string& name)
{
    const std::string prefix = "take_";
    if (name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    size_t end = prefix.size();
    while (end < name.size() && end - prefix.size() < 9 && name[end] >= '0' && name[end] <= '9')
        ++end;
    if (end == prefix.size() || end == name.size() || (name[end] != '.' && name[end] != '-'))
        return 0;
    return std::atoi(name.c_str() + prefix.size());
}

// A name that stays inside DIR.
bool plain_file_name(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." &&
           std::none_of(name.begin(), name.end(),
                        [](unsigned char c) { return c == '/' || c < 0x20 || c == 0x7f; });
}

bool is_regular_file(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Why "NAME DURATION" is not a capture, or "" when it is one.
std::string parse_name_and_duration(const std::string& line, TakeShot& shot)
{
    const size_t end = line.find_last_not_of(" \t");
    const size_t gap = line.find_last_of(" \t", end);
    if (end == std::string::npos || gap == std::string::npos)
        return "no duration";
    const std::string number = line.substr(gap + 1, end - gap);
    const size_t start = line.find_first_not_of(" \t");
    const size_t nameEnd = line.find_last_not_of(" \t", gap);
    shot.file = start <= nameEnd ? line.substr(start, nameEnd - start + 1) : std::string();
    if (!plain_file_name(shot.file))
        return "not a file name in the take's folder";
    if (number.size() > 4 || !std::all_of(number.begin(), number.end(),
                                          [](char c) { return c >= '0' && c <= '9'; }))
        return "the duration is not a whole number from 1 to " + std::to_string(kTakeMaxDuration);
    shot.duration = std::atoi(number.c_str());
    if (shot.duration < 1 || shot.duration > kTakeMaxDuration)
        return "the duration is not a whole number from 1 to " + std::to_string(kTakeMaxDuration);
    return "";
}

// Why a line is not a capture, or "" when it is one: "NAME DURATION", or
// "NAME DURATION RAW" for a photograph with its RAW file.
std::string parse_line(const std::string& line, TakeShot& shot)
{
    shot.raw.clear();
    const std::string why = parse_name_and_duration(line, shot);
    if (why.empty())
        return why;
    const size_t end = line.find_last_not_of(" \t");
    const size_t gap = end == std::string::npos ? end : line.find_last_of(" \t", end);
    if (gap == std::string::npos)
        return why;
    const std::string raw = line.substr(gap + 1, end - gap);
    if (!plain_file_name(raw) || !parse_name_and_duration(line.substr(0, gap), shot).empty())
        return why;
    shot.raw = raw;
    return "";
}

void report_errno(const char* what, const std::string& path)
{
    std::fprintf(stderr, "%s %s: %s\n", what, path.c_str(), std::strerror(errno));
}

// The highest capture number among the files of `dir`.
int highest_number_in(const std::string& dir)
{
    int highest = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        highest = std::max(highest, shot_number(entry.path().filename().string()));
    return highest;
}

// Moves DIR/file into DIR/removed/ as take_00003.jpg, else take_00003-2.jpg,
// take_00003-3.jpg, ...: never over a file there.
bool move_into_removed(const std::string& dir, const std::string& file)
{
    const std::string removed = dir + "/" + kRemovedName;
    const size_t dot = file.rfind('.');
    const std::string stem = dot == std::string::npos ? file : file.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : file.substr(dot);
    int err = EEXIST;
    for (int copy = 1; err == EEXIST && copy < 10000; ++copy) {
        const std::string to =
            removed + "/" + (copy == 1 ? file : stem + "-" + std::to_string(copy) + ext);
        err = take_move_no_replace(dir + "/" + file, to);
    }
    if (err != 0) {
        errno = err;
        report_errno("Cannot move into removed/:", dir + "/" + file);
        return false;
    }
    return true;
}

}  // namespace

std::string take_shot_name(int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "take_%05d.jpg", number);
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
        report_errno("Cannot open", dir);
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            std::fprintf(stderr, "The take %s is open in another program\n", dir.c_str());
        else
            report_errno("Cannot lock", dir);
        ::close(fd);
        return false;
    }
    return true;  // the descriptor stays open: the lock lasts as long as the process
}

bool take_read(const std::string& dir, std::vector<TakeShot>& shots)
{
    shots.clear();
    const std::string path = list_path(dir);
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        if (errno == ENOENT)
            return true;  // a new take
        report_errno("Cannot read", path);
        return false;
    }
    std::set<std::string> listed;
    char* buffer = nullptr;
    size_t capacity = 0;
    ssize_t length;
    for (int number = 1; (length = getline(&buffer, &capacity, in)) >= 0; ++number) {
        std::string line(buffer, size_t(length));
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        TakeShot shot;
        std::string why = parse_line(line, shot);
        if (why.empty() && !listed.insert(shot.file).second)
            why = "listed twice";
        if (why.empty() && !is_regular_file(dir + "/" + shot.file))
            why = "no such file in the take's folder";
        if (why.empty() && !shot.raw.empty() && !is_regular_file(dir + "/" + shot.raw)) {
            std::fprintf(stderr, "%s:%d: no RAW file %s in the take's folder\n", path.c_str(),
                         number, shot.raw.c_str());
            shot.raw.clear();
        }
        if (!why.empty()) {
            std::fprintf(stderr, "%s:%d: %s; line skipped: %s\n", path.c_str(), number,
                         why.c_str(), line.c_str());
            continue;
        }
        shots.push_back(shot);
    }
    std::free(buffer);
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) {
        report_errno("Cannot read", path);
        shots.clear();
        return false;
    }
    return true;
}

bool take_write(const std::string& dir, const std::vector<TakeShot>& shots)
{
    std::string text;
    for (const TakeShot& shot : shots)
        text += shot.file + " " + std::to_string(shot.duration) +
                (shot.raw.empty() ? "" : " " + shot.raw) + "\n";

    const std::string path = list_path(dir);
    FileReplacement out(path);
    std::FILE* file = out.open() ? out.stream() : nullptr;
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
        !out.commit()) {
        report_errno("Cannot write", path);
        return false;
    }
    return true;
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
        return false;
    }
    if (!take_read(dir, take.shots))
        return false;

    int last = 0;
    for (const TakeShot& shot : take.shots)
        last = std::max(last, shot_number(shot.file));
    // Pictures written after the list was last saved.
    std::vector<std::pair<int, std::string>> unlisted;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (shot_number(name) > last && name == take_shot_name(shot_number(name)) &&
            entry.is_regular_file(ec))
            unlisted.emplace_back(shot_number(name), name);
    }
    std::sort(unlisted.begin(), unlisted.end());
    for (const auto& picture : unlisted) {
        std::fprintf(stderr, "%s is in the folder but not in %s; taken in with duration 1\n",
                     picture.second.c_str(), list_path(dir).c_str());
        take.shots.push_back({picture.second, 1});
    }

    take.next_number = 1 + std::max({last, highest_number_in(dir),
                                     highest_number_in(dir + "/" + kRemovedName)});
    return unlisted.empty() || take_write(dir, take.shots);
}

std::string take_next_path(const Take& take)
{
    return take.dir + "/" + take_shot_name(take.next_number);
}

bool take_append(Take& take, int duration, const std::string& raw)
{
    take.shots.push_back({take_shot_name(take.next_number), duration, raw});
    take.next_number += 1;
    return take_write(take.dir, take.shots);
}

bool take_back(Take& take)
{
    if (take.shots.empty())
        return false;
    const TakeShot& last = take.shots.back();
    const std::string removed = take.dir + "/" + kRemovedName;
    if (mkdir(removed.c_str(), 0777) != 0 && errno != EEXIST) {
        report_errno("Cannot make", removed);
        return false;
    }
    if (!move_into_removed(take.dir, last.file))
        return false;
    // The photograph is out; a RAW file that cannot follow is only reported.
    if (!last.raw.empty())
        move_into_removed(take.dir, last.raw);
    sync_directory(removed);
    take.shots.pop_back();
    return take_write(take.dir, take.shots);
}
