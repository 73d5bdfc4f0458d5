/*
 * Opens a take's folder, repairs what a crash left in it, and works out the names and numbers of
 * the next captures. Opening runs in a fixed order: the journal is settled, leftover temporary
 * files are removed, the list and the marks are read, and only then is the folder searched for
 * unlisted captures and the highest number in use. One parser of capture names serves the
 * numbering, the search for unlisted files and part of the recognition of temporaries. What was
 * found travels in a report, which is turned into text separately; locking the folder is a
 * separate call that opening does not make.
 */
#include "take/take.h"

#include "take/take_io.h"
#include "take/take_journal.h"
#include "texts/take_texts.h"

#include <algorithm>
#include <cctype>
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

}  // namespace

// Any count of digits is read (up to what a number of 18 digits holds), so
// that a long number is never mistaken for a shorter one or overlooked.
long long take_shot_number(const std::string& name)
{
    // The digits must be followed by '.' or '-': "take_00012-2.jpg" gives 12, while "take_12" and
    // "take_.jpg" give 0.
    const std::string prefix = "take_";
    if (name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    size_t end = prefix.size();
    while (end < name.size() && name[end] >= '0' && name[end] <= '9')
        ++end;
    if (end == prefix.size() || end == name.size() || (name[end] != '.' && name[end] != '-'))
        return 0;
    // Leading zeros are passed over so that only significant digits count towards the limit of 18.
    // The last digit is always kept, so "take_00000.jpg" gives 0, the same answer as a foreign
    // name.
    size_t first = prefix.size();
    while (first + 1 < end && name[first] == '0')
        ++first;
    if (end - first > 18)
        return kTakeMaxNumber;  // past every number we make: no new capture after it
    // atoll stops by itself at the '.' or '-' found above, and 18 digits cannot overflow a long
    // long.
    return std::min(std::atoll(name.c_str() + first), kTakeMaxNumber);
}

namespace {

// Reads errno, so it must directly follow the failed call. Printing may change errno: a caller
// that passes the code on saves it first.
void report_errno(const char* what, const std::string& path)
{
    std::fprintf(stderr, "%s %s: %s\n", what, path.c_str(), std::strerror(errno));
}

// The highest capture number among the files of `dir`.
long long highest_number_in(const std::string& dir)
{
    long long highest = 0;
    std::error_code ec;
    // With an error code given, a folder that cannot be opened makes an empty loop instead of an
    // exception, so a take without a "removed" folder simply yields 0.
    for (const auto& entry : fs::directory_iterator(dir, ec))
        highest = std::max(highest, take_shot_number(entry.path().filename().string()));
    return highest;
}

// Files our writers leave only when killed between creating and renaming
// them: ".take_00008.jpg.5364.tmp" (a capture's picture, also with the
// replacement's ".XXXXXX" after it, or as "." + that + ".XXXXXX" while it
// is written), ".take.txt.XXXXXX", ".take.journal.XXXXXX" and
// ".take.history.XXXXXX", and ".marks.txt.XXXXXX".
bool our_temporary(const std::string& name)
{
    // Checks the half-open range from..to; an empty range is refused, so a missing process number
    // does not pass.
    auto digits = [&](size_t from, size_t to) {
        if (from >= to)
            return false;
        for (size_t i = from; i < to; ++i)
            if (name[i] < '0' || name[i] > '9')
                return false;
        return true;
    };
    // Exactly six characters must follow the prefix: ".take.txt.a1B2c3" matches, ".take.txt.bak"
    // does not and is kept.
    for (const std::string list : {".take.txt.", ".take.journal.", ".take.history.", ".marks.txt."})
        if (name.size() == list.size() + 6 && name.compare(0, list.size(), list) == 0)
            return true;
    // The picture's own temporary file, while it is written.
    if (name.compare(0, 2, "..") == 0 && name.size() > 7 && name[name.size() - 7] == '.')
        return our_temporary(name.substr(1, name.size() - 8));
    // A stills camera's photograph before it is named: ".shot.5364.2.jpg.tmp".
    const std::string shot = ".shot.";
    if (name.compare(0, shot.size(), shot) == 0) {
        const size_t pid_end = name.find('.', shot.size());
        // A failed first search is passed along as it is: npos + 1 would wrap to 0 and start the
        // search again at the leading dot.
        const size_t count_end = pid_end == std::string::npos ? pid_end : name.find('.', pid_end + 1);
        if (count_end == std::string::npos || !digits(shot.size(), pid_end) ||
            !digits(pid_end + 1, count_end) || name.size() < 4 ||
            name.compare(name.size() - 4, 4, ".tmp") != 0)
            return false;
        // The extension must be one to six letters or digits. In ".shot.5364.2.jpg.tmp" count_end
        // is 12 and ext_end is 16, which leaves "jpg".
        const size_t ext_end = name.size() - 4;
        return ext_end > count_end + 1 && ext_end - count_end <= 7 &&
               std::all_of(name.begin() + long(count_end) + 1, name.begin() + long(ext_end),
                           [](unsigned char c) { return std::isalnum(c) != 0; });
    }
    // A sound's copy before it is named: ".sound_001.wav.5364.tmp".
    const std::string sound = ".sound_";
    if (name.compare(0, sound.size(), sound) == 0 && name.size() > 4 &&
        name.compare(name.size() - 4, 4, ".tmp") == 0) {
        // Searches backwards from just before ".tmp" for the dot ahead of the process number. What
        // precedes it is tested by the capture parser under a borrowed prefix: "001.wav" becomes
        // "take_001.wav" and gives 1, so a sound numbered 0 is not matched.
        const size_t pid = name.rfind('.', name.size() - 5);
        return pid != std::string::npos && digits(pid + 1, name.size() - 4) &&
               take_shot_number("take_" + name.substr(sound.size(), pid - sound.size())) > 0;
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
    // After ".tmp" the name either ends or has seven more characters, a dot and the six of the
    // replacement's suffix.
    const size_t end = tmp + 4;
    return name.size() == end || (name.size() == end + 7 && name[end] == '.');
}

// Only names really unlinked go into `removed`. A file that cannot be removed is reported on
// stderr and does not stop the opening.
void remove_temporaries(const std::string& dir, std::vector<std::string>& removed)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        // is_regular_file follows links, so a link to a regular file would pass it; the separate
        // test keeps links out.
        if (!our_temporary(name) || !entry.is_regular_file(ec) || entry.is_symlink(ec))
            continue;
        if (::unlink(entry.path().c_str()) == 0) {
            std::fprintf(stderr, "Removed %s, left by a program that did not end normally\n",
                         entry.path().c_str());
            removed.push_back(name);
        } else {
            report_errno("Cannot remove", entry.path().string());
        }
    }
}

// Finishes, or else undoes, a change that a crash cut short.
void recover(const std::string& dir, TakeOpenReport& report)
{
    TakeJournal journal;
    std::string why;
    const int found = take_journal_read(dir, journal, why);
    // A journal that cannot be used stays in the folder, and none of its moves is tried.
    if (found < 0) {
        std::fprintf(stderr, "%s not used: %s\n", take_journal_path(dir).c_str(), why.c_str());
        report.journal_problem = why;
        return;
    }
    if (found == 0)
        return;
    report.interrupted = journal.what.empty() ? texts::tr(texts::some_change) : journal.what;
    // Files move first and the list is replaced after, so the new list is not written unless the
    // moves succeeded. If writing it fails, the moves are taken back to suit the list still in
    // place.
    if (take_journal_move(dir, journal.moves, why)) {
        const int err = take_io_replace(take_list_path(dir), take_list_text(journal.list));
        if (err == 0) {
            report.finished = true;
        } else {
            why = texts::format(texts::take_list_not_written, std::strerror(err));
            take_journal_move_back(dir, journal.moves);
        }
    }
    std::fprintf(stderr, "A change cut short (%s) was %s\n", journal.what.c_str(),
                 report.finished ? "finished" : "undone");
    // The journal goes last: a crash before this line leaves it for the next opening to take up
    // again.
    take_io_unlink(take_journal_path(dir));
}

}  // namespace

std::string take_shot_name(long long number)
{
    char name[40];
    // Five digits is a minimum width, not a limit: 7 gives "take_00007.jpg" and 123456 gives
    // "take_123456.jpg". take_open compares names with this exact form.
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
    // An empty HOME counts as unset. The user's entry in the password database comes next, then
    // the current folder.
    std::string base = home && *home ? home : "";
    if (base.empty()) {
        const passwd* user = getpwuid(getuid());
        base = user && user->pw_dir ? user->pw_dir : ".";
    }
    return take_default_dir(base, std::time(nullptr));
}

int take_move_no_replace(const std::string& from, const std::string& to)
{
    return take_io_move(from, to);
}

bool take_lock(const std::string& dir)
{
    // The folder itself is locked, so no lock file appears in the take. O_CLOEXEC keeps the
    // descriptor from programs this one executes, which could otherwise hold the lock after it
    // ends.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        report_errno("Cannot open", dir);
        errno = err;
        return false;
    }
    // LOCK_NB answers at once instead of waiting. The lock belongs to this opening of the folder,
    // so a second call in the same process is refused too.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK)
            std::fprintf(stderr, "The take %s is open in another program\n", dir.c_str());
        else
            report_errno("Cannot lock", dir);
        ::close(fd);
        // Printing and closing may have changed errno, and callers tell a held take from other
        // failures by it.
        errno = err;
        return false;
    }
    return true;  // the descriptor stays open: the lock lasts as long as the process
}

// Both results are reset at the start, so nothing of an earlier take remains. On false the take
// may be partly filled: when the numbers have run out, its list and marks are already there.
bool take_open(Take& take, const std::string& dir, TakeOpenReport& report)
{
    take = Take{};
    report = TakeOpenReport{};
    take.dir = dir;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        std::fprintf(stderr, "Cannot make the take's folder %s: %s\n", dir.c_str(),
                     ec ? ec.message().c_str() : "not a folder");
        errno = ec ? ec.value() : ENOTDIR;
        return false;
    }
    // The journal first: a new capture's picture waits under its temporary
    // name for the journal to give it its own.
    recover(dir, report);
    remove_temporaries(dir, report.removed_temporaries);
    TakeList list;
    if (!take_read(dir, list))
        return false;
    take.shots = std::move(list.shots);
    take.rate = list.rate;
    take.rotation = list.rotation;
    take.sound = list.sound;
    // A sound with a problem keeps its place in the take; only the report says what is wrong.
    if (!list.sound_problem.empty())
        report.sound_problem = take.sound.file + ": " + list.sound_problem;
    report.skipped_lines = std::move(list.skipped_lines);
    // Skipped lines are not among the shots, so rewriting the list would lose them without a copy.
    take.keep_original = list.skipped > 0;
    // Unlike a list that cannot be read, trouble with the marks does not make opening fail.
    TakeMarksRead marks = take_marks_read(dir);
    take.marks = std::move(marks.marks);
    report.skipped_marks = std::move(marks.skipped);
    report.marks_problem = marks.problem;
    // Marks that did not read are kept as the file has them until the
    // animator changes a mark; an unreadable file is never written over.
    take.marks_keep_original = !report.skipped_marks.empty() || !report.marks_problem.empty();

    // Numbers named in the list count even when their files are gone, so a new capture does not
    // take the name of a missing one.
    long long last = 0;
    std::set<std::string> listed;
    for (const TakeShot& shot : take.shots) {
        last = std::max(last, take_shot_number(shot.file));
        listed.insert(shot.file);
        listed.insert(shot.raw);
    }
    // Captures in the folder the list does not name: a line skipped, or a
    // list edited by hand. They are said, and offered back by the window.
    std::vector<std::pair<long long, std::string>> unlisted;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        const long long number = take_shot_number(name);
        // The name must be exactly what its number would produce. "take_00012-2.jpg" and
        // "take_00012.cr2" both parse as 12 and count towards the next number, but neither is
        // reported as an unlisted capture.
        if (number > 0 && name == take_shot_name(number) && listed.count(name) == 0 &&
            entry.is_regular_file(ec) && !entry.is_symlink(ec))
            unlisted.emplace_back(number, name);
    }
    // Folders are read in no set order. Sorting by number also puts 99999 before 100000, which
    // sorting by name would not.
    std::sort(unlisted.begin(), unlisted.end());
    for (const auto& picture : unlisted) {
        std::fprintf(stderr, "%s is in the folder but not in %s\n", picture.second.c_str(),
                     take_list_path(dir).c_str());
        report.unlisted.push_back(picture.second);
    }

    // With 12 the highest in the list, "take_00014.cr2" in the folder and "take_00015-2.jpg" in
    // "removed", the next number is 16.
    take.next_number = 1 + std::max({last, highest_number_in(dir),
                                     highest_number_in(dir + "/removed")});
    // A name with more than 18 significant digits counts as the maximum, so a single such file
    // ends up here.
    if (take.next_number > kTakeMaxNumber) {
        std::fprintf(stderr, "The take %s has no capture number left after its files' numbers\n",
                     dir.c_str());
        return false;
    }
    return true;
}

bool take_open(Take& take, const std::string& dir)
{
    TakeOpenReport report;
    return take_open(take, dir, report);
}

std::string take_open_report_text(const TakeOpenReport& report)
{
    // Each part appends whole lines, and the last line break is dropped at the end; an empty
    // result therefore means there was nothing to say.
    std::string text;
    if (!report.interrupted.empty())
        text += texts::format(report.finished ? texts::change_finished_on_open : texts::change_undone_on_open,
                              report.interrupted) +
                "\n";
    if (!report.journal_problem.empty())
        text += texts::format(texts::journal_not_used, report.journal_problem) + "\n";
    if (!report.removed_temporaries.empty()) {
        const size_t n = report.removed_temporaries.size();
        text += texts::format(n > 1 ? texts::interrupted_capture_dropped_files : texts::interrupted_capture_dropped,
                              n) +
                "\n";
    }
    if (!report.sound_problem.empty())
        text += texts::format(texts::take_sound_not_opened, report.sound_problem) + "\n";
    if (!report.skipped_lines.empty()) {
        const size_t n = report.skipped_lines.size();
        text += texts::format(n > 1 ? texts::take_lines_left_out : texts::take_line_left_out, n) + "\n";
        // Long lists are cut short: of 15 skipped lines, 12 are shown and a closing line counts
        // the other 3.
        const size_t shown = std::min<size_t>(n, 12);
        for (size_t i = 0; i < shown; ++i) {
            const TakeSkippedLine& l = report.skipped_lines[i];
            text += texts::format(texts::skipped_line, l.number, l.text.substr(0, 60), take_problem_text(l.why)) +
                    "\n";
        }
        if (shown < n)
            text += texts::format(texts::and_more_lines, n - shown) + "\n";
    }
    if (!report.marks_problem.empty())
        text += texts::format(texts::marks_not_read, report.marks_problem) + "\n";
    if (!report.skipped_marks.empty()) {
        const size_t n = report.skipped_marks.size();
        text += texts::format(n > 1 ? texts::mark_lines_left_out : texts::mark_line_left_out, n) + "\n";
        // Marks get the same treatment with a limit of six: 8 skipped lines show 6 and count 2
        // more.
        for (size_t i = 0; i < n && i < 6; ++i) {
            const TakeMarkSkipped& l = report.skipped_marks[i];
            text += texts::format(texts::skipped_line, l.number, l.text.substr(0, 60),
                                  take_mark_problem_text(l.why)) +
                    "\n";
        }
        if (n > 6)
            text += texts::format(texts::and_more_lines, n - 6) + "\n";
    }
    if (!report.unlisted.empty()) {
        const size_t n = report.unlisted.size();
        std::string names;
        // At most eight names are given, yet the message still gets the full count: ten captures
        // show eight names, an ellipsis and the number 10.
        for (size_t i = 0; i < n && i < 8; ++i)
            names += (i > 0 ? ", " : "") + report.unlisted[i];
        if (n > 8)
            names += ", …";
        text += texts::format(n > 1 ? texts::captures_not_listed : texts::capture_not_listed, n, names) + "\n";
    }
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

std::string take_next_path(const Take& take)
{
    // Does not advance the number: the path stays the same until `next_number` is changed.
    return take.dir + "/" + take_shot_name(take.next_number);
}

std::string take_temporary_path(const Take& take, const std::string& name)
{
    // The process number keeps two programs from sharing a temporary name. our_temporary
    // recognises leftovers by this pattern, so a change here needs the same change there, or they
    // would stay in the folder.
    return take.dir + "/." + name + "." + std::to_string(getpid()) + ".tmp";
}
