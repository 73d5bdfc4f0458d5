/*
 * Writes a change of a take as text records, reads them back strictly, and makes or takes back the
 * file moves they list. Writing goes through one synced replacement, and reading accepts the text
 * only if it parses whole, up to a final "end". The moves keep no record of progress: which of the
 * two names exists on disk tells whether a move was made, so the same list can be run again after
 * a crash.
 */
#include "take/take_journal.h"

#include "files/file_errors.h"
#include "take/take_io.h"
#include "texts/take_texts.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char kJournalName[] = "take.journal";
const char kHeader[] = "zivo-take-journal 1";
const char kRemovedPrefix[] = "removed/";
// A journal lists a take's captures and moves: far below this.
constexpr off_t kMaxJournalBytes = 256L * 1024 * 1024;

bool plain_name(const std::string& name)
{
    // Blanks are refused because a record's fields are split at spaces: a name holding one would
    // read back as two fields. Bytes above 0x7f pass, so UTF-8 names are accepted.
    return !name.empty() && name != "." && name != ".." && name.size() < 256 &&
           std::none_of(name.begin(), name.end(), [](unsigned char c) {
               return c == '/' || c <= 0x20 || c == 0x7f;
           });
}

// A name inside the take's folder, or inside its removed/ folder.
bool take_name(const std::string& name)
{
    const size_t n = sizeof kRemovedPrefix - 1;
    if (name.compare(0, n, kRemovedPrefix) == 0)
        return plain_name(name.substr(n));
    return plain_name(name);
}

bool exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < line.size()) {
        // Each single space ends a word, so a doubled space gives an empty word: "rate  24"
        // becomes three words and the record is refused.
        const size_t end = std::min(line.find(' ', at), line.size());
        out.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

bool whole_number(const std::string& text, int low, int high, int& value)
{
    // At most six digits, so atoi cannot overflow; a sign or a blank is refused too.
    if (text.empty() || text.size() > 6 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    value = std::atoi(text.c_str());
    return value >= low && value <= high;
}

// One line of the journal into `journal`; false when it is not one of ours.
bool parse(const std::string& line, TakeJournal& journal, bool& ended)
{
    // Taken before the line is split, since the message is free text and may hold spaces.
    if (line.compare(0, 5, "what ") == 0) {
        journal.what = line.substr(5);
        return true;
    }
    const std::vector<std::string> w = words(line);
    if (w.size() == 1 && w[0] == "end") {
        ended = true;
        return true;
    }
    if (w.size() == 2 && w[0] == "rate")
        return whole_number(w[1], 1, 99, journal.list.rate) && take_rate_allowed(journal.list.rate);
    if (w.size() == 2 && w[0] == "rotate")
        return whole_number(w[1], 0, 270, journal.list.rotation) &&
               take_rotation_allowed(journal.list.rotation);
    // The text after "sound " goes to the parser that take.txt uses. A second sound record fails
    // the test for an empty file name and falls through to false.
    if (w.size() == 4 && w[0] == "sound" && journal.list.sound.file.empty())
        return take_sound_fields_read(line.substr(6), journal.list.sound);
    if (w.size() == 3 && w[0] == "move" && take_name(w[1]) && take_name(w[2])) {
        journal.moves.push_back({w[1], w[2]});
        return true;
    }
    if ((w.size() == 3 || w.size() == 4) && w[0] == "shot" && plain_name(w[1])) {
        TakeShot shot{w[1], 0, w.size() == 4 ? w[3] : ""};
        if (!whole_number(w[2], 1, kTakeMaxDuration, shot.duration) ||
            (!shot.raw.empty() && !plain_name(shot.raw)))
            return false;
        journal.list.shots.push_back(shot);
        return true;
    }
    return false;
}

std::string in_dir(const std::string& dir, const std::string& name)
{
    return dir + "/" + name;
}

}  // namespace

std::string take_journal_path(const std::string& dir)
{
    return in_dir(dir, kJournalName);
}

int take_journal_write(const std::string& dir, const TakeJournal& journal)
{
    std::string what = journal.what;
    // A newline in the message would start a record of its own and make the journal unreadable, so
    // control characters become spaces.
    std::replace_if(what.begin(), what.end(), [](unsigned char c) { return c < 0x20; }, ' ');
    std::string text = std::string(kHeader) + "\nwhat " + what + "\nrate " +
                       std::to_string(journal.list.rate) + "\n";
    for (const TakeMove& m : journal.moves)
        text += "move " + m.from + " " + m.to + "\n";
    if (journal.list.rotation != 0)
        text += "rotate " + std::to_string(journal.list.rotation) + "\n";
    if (!journal.list.sound.file.empty())
        text += "sound " + take_sound_fields(journal.list.sound) + "\n";
    for (const TakeShot& s : journal.list.shots)
        text += "shot " + s.file + " " + std::to_string(s.duration) +
                (s.raw.empty() ? "" : " " + s.raw) + "\n";
    text += "end\n";
    return take_io_replace(take_journal_path(dir), text);
}

int take_journal_read(const std::string& dir, TakeJournal& journal, std::string& why)
{
    journal = TakeJournal{};
    const std::string path = take_journal_path(dir);
    // O_NONBLOCK keeps a FIFO under this name from blocking the open, and O_NOFOLLOW makes a
    // symbolic link fail here instead of being read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT)
            return 0;
        why = texts::format(texts::journal_unreadable, file_error_text(errno));
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxJournalBytes) {
        ::close(fd);
        why = texts::tr(texts::journal_not_regular);
        return -1;
    }
    std::string text(size_t(st.st_size), '\0');
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, &text[got], text.size() - got);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            // End of file or a read error: what was read is kept, and the checks below decide
            // whether it is whole.
            break;
        }
        got += size_t(n);
    }
    ::close(fd);
    text.resize(got);
    bool ended = false;
    size_t at = 0;
    bool first = true;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos || ended)
            break;  // a line after "end", or a last line cut short
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (first) {
            if (line != kHeader)
                break;
            first = false;
            continue;
        }
        if (!parse(line, journal, ended))
            break;
    }
    // Both tests are needed. A journal cut between two lines parses well but has no "end"; text
    // after "end" leaves `at` short of the size. An empty file fails the first test.
    if (!ended || at != text.size()) {
        journal = TakeJournal{};
        why = texts::tr(texts::journal_damaged);
        return -1;
    }
    return 1;
}

bool take_journal_move(const std::string& dir, const std::vector<TakeMove>& moves,
                       std::string& why)
{
    bool into_removed = false;
    for (size_t i = 0; i < moves.size(); ++i) {
        const std::string from = in_dir(dir, moves[i].from);
        const std::string to = in_dir(dir, moves[i].to);
        into_removed = into_removed || moves[i].to.compare(0, 8, kRemovedPrefix) == 0 ||
                       moves[i].from.compare(0, 8, kRemovedPrefix) == 0;
        // With the source gone and the target there, the move counts as made. If both names exist,
        // the move is tried and fails with EEXIST, since it never replaces a file.
        if (!exists(from) && exists(to))
            continue;  // made before a crash
        const int err = take_io_move(from, to);
        if (err != 0) {
            std::fprintf(stderr, "Cannot move %s to %s: %s\n", from.c_str(), to.c_str(),
                         std::strerror(err));
            why = texts::format(texts::move_failed, moves[i].from, moves[i].to, file_error_text(err));
            // Only the moves before this one are handed over, including those skipped above as
            // already made, so the whole change is undone and not just this call's part.
            take_journal_move_back(dir, std::vector<TakeMove>(moves.begin(), moves.begin() + long(i)));
            return false;
        }
    }
    if (into_removed)
        take_io_sync_dir(in_dir(dir, "removed"));
    if (!moves.empty())
        take_io_sync_dir(dir);
    return true;
}

void take_journal_move_back(const std::string& dir, const std::vector<TakeMove>& moves)
{
    // The order matters when a name is used twice. Say take_00003.jpg went into removed/, then a
    // new picture took its name: the new picture must leave first, or the old one would find its
    // name in use and be skipped as not made.
    for (auto m = moves.rbegin(); m != moves.rend(); ++m) {
        const std::string from = in_dir(dir, m->from);
        const std::string to = in_dir(dir, m->to);
        if (exists(from) || !exists(to))
            continue;  // not made
        // A failure is only reported, so the remaining moves still get their chance to go back.
        if (const int err = take_io_move(to, from))
            std::fprintf(stderr, "Cannot move %s back to %s: %s\n", to.c_str(), from.c_str(),
                         std::strerror(err));
    }
    if (!moves.empty()) {
        // Synced whether or not a move touched removed/; when that folder does not exist, the sync
        // does nothing.
        take_io_sync_dir(in_dir(dir, "removed"));
        take_io_sync_dir(dir);
    }
}
