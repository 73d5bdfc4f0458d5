/*
 * Reads and writes take.txt, the list of a take's pictures with its rate, rotation and sound.
 * Reading is lenient by line: one that cannot be used is reported, recorded with its number and a
 * reason code, and skipped, while a failure to read the file itself gives up the whole list. Each
 * picture named must pass a check of its name and then of the file on disk. Writing builds the
 * full text from the list in memory, and the sound's fields have their own pair of functions,
 * which other formats can share.
 */
#include "take/take_list.h"

#include "files/file_replacement.h"
#include "texts/take_texts.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char kListName[] = "take.txt";
const char kRatePrefix[] = "#rate";
const char kSoundPrefix[] = "#sound";
const char kRotatePrefix[] = "#rotate";

// A name that stays inside DIR.
bool plain_file_name(const std::string& name)
{
    // Spaces need no test here, because the callers pass fields already split at blanks. The
    // unsigned char keeps bytes above 0x7f from looking like control characters, so UTF-8 names
    // pass.
    return !name.empty() && name != "." && name != ".." &&
           std::none_of(name.begin(), name.end(),
                        [](unsigned char c) { return c == '/' || c < 0x20 || c == 0x7f; });
}

bool within(const fs::path& path, const fs::path& dir)
{
    // Compared part by part, not as text: /a/take2/p.jpg starts with the letters of /a/take but is
    // not within it. The folder itself is not within either, since something must follow it.
    auto p = path.begin();
    for (auto d = dir.begin(); d != dir.end(); ++d, ++p)
        if (p == path.end() || *p != *d)
            return false;
    return p != path.end();
}

struct Problem {
    TakeLineProblem code;
    const char* english;
};

// Why `name` is not a picture of the take, or "". Only a regular file of
// DIR counts: a link is followed only while it stays inside DIR and does
// not lead to take.txt, so a take never reads a file of somewhere else (or
// a device, or its own list) as a capture.
std::string picture_problem(const fs::path& inside, const std::string& dir, const std::string& name,
                            TakeLineProblem* code = nullptr)
{
    auto say = [&](TakeLineProblem c, const char* text) {
        if (code != nullptr)
            *code = c;
        return std::string(text);
    };
    if (name == kListName)
        return say(TakeLineProblem::TheList, "the take's own list is not a picture");
    // `name` must have passed plain_file_name: joining an absolute path would drop `dir`
    // altogether.
    const fs::path path = fs::path(dir) / name;
    std::error_code ec;
    // Looks at the entry itself without following it, so a broken link gets its own reason below
    // instead of counting as missing.
    const fs::file_status link = fs::symlink_status(path, ec);
    if (ec || !fs::exists(link))
        return say(TakeLineProblem::Missing, "no such file in the take's folder");
    if (fs::is_symlink(link)) {
        const fs::path target = fs::canonical(path, ec);
        if (ec)
            return say(TakeLineProblem::LinkToNothing, "a link to nothing");
        // `inside` is empty when the take's folder could not be resolved; every link is then
        // refused, as there is nothing to compare it with.
        if (inside.empty() || !within(target, inside))
            return say(TakeLineProblem::LinkOutside, "a link leading outside the take's folder");
        if (target == inside / kListName)
            return say(TakeLineProblem::TheList, "the take's own list is not a picture");
    }
    // This test follows links, so a link to a folder or a device inside the take is refused as
    // well.
    if (!fs::is_regular_file(path, ec))
        return say(TakeLineProblem::NotRegular, "not a regular file");
    return "";
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

// The whitespace-separated fields of a line.
std::vector<std::string> fields_of(const std::string& line)
{
    std::vector<std::string> fields;
    size_t at = 0;
    while (at < line.size()) {
        // Runs of blanks count as one, and blanks at either end give no field, so a list edited by
        // hand may be aligned with tabs or spaces.
        while (at < line.size() && is_blank(line[at]))
            ++at;
        size_t end = at;
        while (end < line.size() && !is_blank(line[end]))
            ++end;
        if (end > at)
            fields.push_back(line.substr(at, end - at));
        at = end;
    }
    return fields;
}

// A whole number of at most `digits` digits, else -1.
int small_number(const std::string& text, size_t digits)
{
    // The limit on digits keeps atoi from overflowing. Signs are refused, which leaves -1 free to
    // mean failure; leading zeros pass, so "007" is 7.
    if (text.empty() || text.size() > digits ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::atoi(text.c_str());
}

// Why a line is not a capture, or "" when it is one.
std::string parse_line(const std::string& line, TakeShot& shot, TakeLineProblem& code)
{
    const std::vector<std::string> fields = fields_of(line);
    // The code is set before each test, so that on an early return it already names the test that
    // failed. After success it still holds the last one and means nothing.
    code = TakeLineProblem::NoDuration;
    if (fields.size() < 2)
        return "no duration";
    shot.file = fields[0];
    code = TakeLineProblem::NotAName;
    if (!plain_file_name(shot.file))
        return "not a file name in the take's folder";
    shot.duration = small_number(fields[1], 4);
    code = TakeLineProblem::BadDuration;
    if (shot.duration < 1 || shot.duration > kTakeMaxDuration)
        return "the duration is not a whole number from 1 to " + std::to_string(kTakeMaxDuration);
    // A third field that cannot be a file name is dropped without refusing the line, and further
    // fields are ignored.
    shot.raw = fields.size() > 2 && plain_file_name(fields[2]) ? fields[2] : "";
    return "";
}

// The rate of a "#rate N" line, or "" with `rate` set; else why not.
std::string parse_rate(const std::string& line, int& rate)
{
    const std::vector<std::string> fields = fields_of(line);
    // Exactly one value may follow: "#rate 24 fps" has three fields, becomes -1 and is refused as
    // a rate. `rate` is changed only on success.
    const int value = fields.size() == 2 ? small_number(fields[1], 2) : -1;
    if (!take_rate_allowed(value))
        return "the rate is not one of 12, 15, 24, 25 or 30";
    rate = value;
    return "";
}

bool is_rate_line(const std::string& line)
{
    const size_t n = sizeof kRatePrefix - 1;
    // The word must end there: "#rate" and "#rate 24" match, while "#rates" stays an ordinary
    // comment.
    return line.compare(0, n, kRatePrefix) == 0 && (line.size() == n || is_blank(line[n]));
}

bool is_rotate_line(const std::string& line)
{
    const size_t n = sizeof kRotatePrefix - 1;
    return line.compare(0, n, kRotatePrefix) == 0 && (line.size() == n || is_blank(line[n]));
}

// The angle of a "#rotate N" line, or why not.
std::string parse_rotation(const std::string& line, int& degrees)
{
    const std::vector<std::string> fields = fields_of(line);
    const int value = fields.size() == 2 ? small_number(fields[1], 3) : -1;
    if (value < 0 || !take_rotation_allowed(value))
        return "the rotation is not 90, 180 or 270";
    degrees = value;
    return "";
}

bool is_sound_line(const std::string& line)
{
    const size_t n = sizeof kSoundPrefix - 1;
    return line.compare(0, n, kSoundPrefix) == 0 && (line.size() == n || is_blank(line[n]));
}

// A start frame: an optional '-' and at most 6 digits.
bool parse_start(const std::string& text, int& start)
{
    const bool negative = !text.empty() && text[0] == '-';
    // "-12" is read as 12 and negated. A lone "-" leaves an empty text and "--5" a sign among the
    // digits; both give -1 and are refused.
    const int value = small_number(negative ? text.substr(1) : text, 6);
    if (value < 0)
        return false;
    start = negative ? -value : value;
    return true;
}

// The sound of a "#sound FILE START on|off" line, or why not.
std::string parse_sound(const std::string& line, TakeSound& sound)
{
    const std::vector<std::string> fields = fields_of(line);
    // `start` may already be set when the last field is refused, so on failure the caller must not
    // use `sound`. Its file name is filled in only once the whole line is accepted.
    if (fields.size() != 4 || !plain_file_name(fields[1]) || fields[1] == kListName ||
        !parse_start(fields[2], sound.start) || (fields[3] != "on" && fields[3] != "off"))
        return "not a sound line (#sound FILE START on|off)";
    sound.file = fields[1];
    sound.on = fields[3] == "on";
    return "";
}

void report_errno(const char* what, const std::string& path)
{
    // Reads errno, so it must be called before anything else that may change it.
    std::fprintf(stderr, "%s %s: %s\n", what, path.c_str(), std::strerror(errno));
}

}  // namespace

std::string take_list_path(const std::string& dir)
{
    return dir + "/" + kListName;
}

bool take_list_exists(const std::string& dir)
{
    std::error_code ec;
    // The entry itself is tested, so a take.txt that is a broken link still counts as there.
    return fs::exists(fs::symlink_status(take_list_path(dir), ec));
}

bool take_rotation_allowed(int degrees)
{
    return degrees == 0 || degrees == 90 || degrees == 180 || degrees == 270;
}

bool take_rate_allowed(int rate)
{
    return rate == 12 || rate == 15 || rate == 24 || rate == 25 || rate == 30;
}

namespace {

struct FileCloser {
    // unique_ptr does not call this for a null pointer, so a File that failed to open needs no
    // special case.
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// take.txt opened for reading when it is a regular file. Opening does not
// wait: a FIFO put in its place neither blocks here nor later, since it is
// refused before the first read.
File open_list(const std::string& path, bool& missing)
{
    missing = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Only ENOENT means a new take. Other failures, such as a denied permission, are reported,
        // and the caller must not treat the take as empty.
        missing = errno == ENOENT;
        if (!missing)
            report_errno("Cannot read", path);
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "Cannot read %s: not a regular file\n", path.c_str());
        ::close(fd);
        return nullptr;
    }
    // O_NONBLOCK was wanted only for the open; reading goes on with ordinary blocking calls.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* in = fdopen(fd, "rb");
    if (in == nullptr) {
        // Without a stream nothing owns the descriptor, so it is closed by hand; otherwise fclose
        // closes it.
        report_errno("Cannot read", path);
        ::close(fd);
    }
    return File(in);
}

// The next line without its end, at most kTakeMaxLineLength bytes of it
// kept (`cut` tells that more was dropped). False at the end of the file.
bool next_line(std::FILE* in, std::string& line, bool& cut)
{
    line.clear();
    cut = false;
    // An int, because a char could not tell the byte 0xff from EOF.
    int c;
    bool any = false;
    while ((c = std::getc(in)) != EOF) {
        // Tells an empty line from the end of the file, and lets a last line without a newline be
        // returned.
        any = true;
        if (c == '\n')
            break;
        // An overlong line is still read up to its newline, so the next call starts on a real line
        // and the numbers stay right.
        if (line.size() < kTakeMaxLineLength)
            line += char(c);
        else
            cut = true;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any;
}

}  // namespace

bool take_read(const std::string& dir, TakeList& list)
{
    list = TakeList{};
    const std::string path = take_list_path(dir);
    bool missing = false;
    const File file = open_list(path, missing);
    if (!file)
        return missing;  // a missing list is a new take
    std::FILE* in = file.get();
    std::error_code ec;
    // Resolved once for all the link checks. On failure it stays empty, and picture_problem then
    // refuses links but still accepts regular files.
    const fs::path inside = fs::canonical(dir, ec);
    std::string line;
    bool cut = false;
    for (long number = 1; next_line(in, line, cut); ++number) {
        if (cut) {
            std::fprintf(stderr, "%s:%ld: longer than %zu bytes; line skipped\n", path.c_str(),
                         number, kTakeMaxLineLength);
            ++list.skipped;
            list.skipped_lines.push_back({number, line.substr(0, 80) + "…", TakeLineProblem::TooLong});
            continue;
        }
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        std::string why;
        // `why` carries a refusal down to the shared reporting below: while it is empty the next
        // check runs, and the first reason found is the one kept. parse_rate sets no code, hence
        // BadRate as the starting value.
        TakeLineProblem code = TakeLineProblem::BadRate;
        if (line[0] == '#') {
            // The rate counts only on the first line; a "#rate" further down is passed over as a
            // comment.
            if (number == 1 && is_rate_line(line))
                why = parse_rate(line, list.rate);
            if (is_rotate_line(line)) {
                code = TakeLineProblem::BadRotation;
                // Zero stands for no rotation yet, so after "#rotate 90" another rotation line is
                // refused and the first angle stays.
                why = list.rotation == 0 ? parse_rotation(line, list.rotation) : "a second rotation line";
            }
            if (is_sound_line(line)) {
                code = TakeLineProblem::BadSound;
                // Parsed into a local copy, so that a refused line leaves nothing of itself in the
                // list.
                TakeSound sound;
                why = list.sound.file.empty() ? parse_sound(line, sound) : "a second sound line";
                if (why.empty()) {
                    list.sound = sound;
                    // A sound that is not there costs the take nothing but
                    // the sound: the line stays, the pictures open.
                    TakeLineProblem sound_code = TakeLineProblem::Missing;
                    const std::string problem = picture_problem(inside, dir, sound.file, &sound_code);
                    if (!problem.empty()) {
                        std::fprintf(stderr, "%s:%ld: the sound %s: %s\n", path.c_str(), number,
                                     sound.file.c_str(), problem.c_str());
                        list.sound_problem = take_problem_text(sound_code);
                    }
                }
            }
            // Reached by plain comments and by accepted settings alike; a refused setting goes on
            // to be recorded as a skipped line.
            if (why.empty())
                continue;  // a comment
        }
        TakeShot shot;
        if (why.empty())
            why = parse_line(line, shot, code);
        if (why.empty())
            why = picture_problem(inside, dir, shot.file, &code);
        if (!why.empty()) {
            std::fprintf(stderr, "%s:%ld: %s; line skipped: %s\n", path.c_str(), number,
                         why.c_str(), line.c_str());
            ++list.skipped;
            list.skipped_lines.push_back({number, line, code});
            continue;
        }
        // The field after the duration names a RAW file only when it is one
        // of the folder; a RAW file that has gone leaves its photograph listed.
        if (!shot.raw.empty() && !picture_problem(inside, dir, shot.raw).empty())
            shot.raw.clear();
        list.shots.push_back(shot);
    }
    // getc returns EOF for a read error too. The lines read so far are dropped, so that part of a
    // list is never taken for the whole.
    if (std::ferror(in) != 0) {
        report_errno("Cannot read", path);
        list = TakeList{};
        return false;
    }
    return true;
}

std::string take_problem_text(TakeLineProblem why)
{
    switch (why) {
    case TakeLineProblem::TooLong:
        return texts::tr(texts::line_too_long);
    case TakeLineProblem::NoDuration:
        return texts::tr(texts::take_line_no_duration);
    case TakeLineProblem::NotAName:
        return texts::tr(texts::take_line_not_a_name);
    case TakeLineProblem::BadDuration:
        return texts::format(texts::take_line_bad_duration, kTakeMaxDuration);
    case TakeLineProblem::BadRate:
        return texts::tr(texts::take_line_bad_rate);
    case TakeLineProblem::TheList:
        return texts::tr(texts::take_line_is_the_list);
    case TakeLineProblem::Missing:
        return texts::tr(texts::take_line_missing);
    case TakeLineProblem::LinkToNothing:
        return texts::tr(texts::take_line_link_to_nothing);
    case TakeLineProblem::LinkOutside:
        return texts::tr(texts::take_line_link_outside);
    case TakeLineProblem::NotRegular:
        return texts::tr(texts::not_regular_file);
    case TakeLineProblem::BadRotation:
        return texts::tr(texts::take_line_bad_rotation);
    case TakeLineProblem::BadSound:
        return texts::tr(texts::take_line_bad_sound);
    }
    // The switch has no default, so compilers that check enum switches can point out a new code
    // without a text; this return covers values outside the enum.
    return "";
}

std::string take_sound_fields(const TakeSound& sound)
{
    // Gives, for example, "voice.wav -12 on", which take_sound_fields_read takes back. The form
    // must stay the same in both, since take.txt and the journal store it.
    return sound.file + " " + std::to_string(sound.start) + (sound.on ? " on" : " off");
}

bool take_sound_fields_read(const std::string& text, TakeSound& sound)
{
    // The prefix is put back because parse_sound counts it as the first of its four fields.
    return parse_sound(std::string(kSoundPrefix) + " " + text, sound).empty();
}

std::string take_list_text(const TakeList& list)
{
    std::string text;
    if (list.rate != kTakeDefaultRate)
        text += std::string(kRatePrefix) + " " + std::to_string(list.rate) + "\n";
    if (list.rotation != 0)
        text += std::string(kRotatePrefix) + " " + std::to_string(list.rotation) + "\n";
    // Written even when the sound's file was found missing, so the setting is kept if the file
    // comes back.
    if (!list.sound.file.empty())
        text += std::string(kSoundPrefix) + " " + take_sound_fields(list.sound) + "\n";
    for (const TakeShot& shot : list.shots)
        text += shot.file + " " + std::to_string(shot.duration) +
                (shot.raw.empty() ? "" : " " + shot.raw) + "\n";
    return text;
}

bool take_write(const std::string& dir, const TakeList& list)
{
    const std::string text = take_list_text(list);

    const std::string path = take_list_path(dir);
    FileReplacement out(path);
    std::FILE* file = out.open() ? out.stream() : nullptr;
    // The tests run in this order, so commit is reached only after every byte was handed to the
    // stream; a short write returns false without it.
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
        !out.commit()) {
        report_errno("Cannot write", path);
        return false;
    }
    return true;
}
