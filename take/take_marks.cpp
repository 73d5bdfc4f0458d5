/*
 * Turns a take's marks.txt into a map from sound frame to text and back, and looks marks up by the
 * film's frames. Reading loads the whole file, cuts it into lines and passes each candidate to
 * parse_mark; a line that fails goes to the skipped list and the reading goes on. Text typed by
 * hand goes through the same trimming, UTF-8 check and byte limit as text from the file, so what
 * take_mark_clean accepts can be read back. Nothing is kept between calls: the caller holds the
 * map and hands it back to be written or searched.
 */
#include "take/take_marks.h"

#include "take/take_io.h"
#include "texts/take_texts.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kMarksName[] = "marks.txt";
// Many marks a frame for hours of film is still far below this.
constexpr off_t kMaxBytes = 16L * 1024 * 1024;

// Line ends are not blanks here: a '\r' or '\n' left at the edge of a text survives trimming and
// is then refused by drawable_utf8.
bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

// Well-formed UTF-8 without control characters: what a cell and the view
// can draw, and what keeps one mark on one line.
bool drawable_utf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        // Plain char may be signed; without the cast, bytes from 0x80 up would be negative and
        // taken for control characters.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f)
            return false;
        int more = 0;
        unsigned long code = c;
        if (c >= 0x80) {
            // 0xc0 and 0xc1 could only begin overlong forms, and bytes above 0xf4 only codes past
            // U+10FFFF, so none of them may lead.
            if (c >= 0xc2 && c <= 0xdf)
                more = 1, code = c & 0x1f;
            else if (c >= 0xe0 && c <= 0xef)
                more = 2, code = c & 0x0f;
            else if (c >= 0xf0 && c <= 0xf4)
                more = 3, code = c & 0x07;
            else
                return false;
        }
        // The sequence's last byte, at i + more, must lie inside the text.
        if (i + size_t(more) >= text.size())
            return false;
        for (int k = 1; k <= more; ++k) {
            const unsigned char n = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((n & 0xc0) != 0x80)
                return false;
            // Each following byte adds six bits: C3 A9 gives 0x03, then 0x03 << 6 | 0x29 = 0xE9.
            code = (code << 6) | (n & 0x3f);
        }
        // Overlong forms, surrogates, past U+10FFFF, and C1 controls.
        if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10ffff)) ||
            (code >= 0xd800 && code <= 0xdfff) || (code >= 0x80 && code < 0xa0))
            return false;
        i += size_t(more) + 1;
    }
    return true;
}

std::string trimmed(const std::string& text)
{
    size_t from = 0, to = text.size();
    while (from < to && is_blank(text[from]))
        ++from;
    while (to > from && is_blank(text[to - 1]))
        --to;
    return text.substr(from, to - from);
}

// A frame: an optional '-' and 1 to 6 digits.
bool parse_frame(const std::string& word, int& frame)
{
    // A lone "-" leaves no digits after `from` and is refused, as is the empty word.
    const size_t from = !word.empty() && word[0] == '-' ? 1 : 0;
    if (word.size() == from || word.size() - from > 6)
        return false;
    for (size_t i = from; i < word.size(); ++i)
        if (word[i] < '0' || word[i] > '9')
            return false;
    // Six digits at most cannot overflow an int. Leading zeros are accepted, so "007" and "7" are
    // the same frame.
    frame = std::atoi(word.c_str());
    return true;
}

// Why a line is not a mark, with `frame` and `text` set when it is one.
bool parse_mark(const std::string& line, int& frame, std::string& text, TakeMarkProblem& why)
{
    size_t at = 0;
    while (at < line.size() && is_blank(line[at]))
        ++at;
    size_t end = at;
    while (end < line.size() && !is_blank(line[end]))
        ++end;
    // `why` is set ahead of each check, so a false return leaves the reason of the check that
    // failed; after a true return it means nothing. "12 MBP" splits into "12" and "MBP"; "12"
    // alone ends at NoText.
    why = TakeMarkProblem::BadFrame;
    if (!parse_frame(line.substr(at, end - at), frame))
        return false;
    text = trimmed(line.substr(end));
    why = TakeMarkProblem::NoText;
    if (text.empty())
        return false;
    why = TakeMarkProblem::BadText;
    if (!drawable_utf8(text))
        return false;
    why = TakeMarkProblem::LongText;
    return text.size() <= kTakeMarkMaxBytes;
}

}  // namespace

std::string take_marks_path(const std::string& dir)
{
    return dir + "/" + kMarksName;
}

std::string take_mark_problem_text(TakeMarkProblem why)
{
    switch (why) {
    case TakeMarkProblem::TooLong:
        return texts::tr(texts::line_too_long);
    case TakeMarkProblem::BadFrame:
        return texts::tr(texts::mark_line_bad_frame);
    case TakeMarkProblem::NoText:
        return texts::tr(texts::mark_line_no_text);
    case TakeMarkProblem::BadText:
        return texts::tr(texts::mark_line_bad_text);
    case TakeMarkProblem::LongText:
        return texts::format(texts::mark_line_long_text, kTakeMarkMaxBytes);
    case TakeMarkProblem::Twice:
        return texts::tr(texts::mark_line_twice);
    }
    return "";
}

// Look at the result before taking an empty `text` for a removal: a refused text is cleared too.
bool take_mark_clean(const std::string& typed, std::string& text, std::string& why)
{
    text = trimmed(typed);
    why.clear();
    if (!drawable_utf8(text))
        why = texts::tr(texts::mark_bad_text);
    else if (text.size() > kTakeMarkMaxBytes)
        why = texts::format(texts::mark_too_long, kTakeMarkMaxBytes);
    if (!why.empty())
        text.clear();
    return why.empty();
}

TakeMarksRead take_marks_read(const std::string& dir)
{
    TakeMarksRead read;
    const std::string path = take_marks_path(dir);
    // O_NONBLOCK keeps the open from waiting for a FIFO's writer, and O_NOCTTY keeps a terminal
    // from becoming the controlling one. The kind of file is then checked on the open descriptor,
    // not on the path.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno != ENOENT)
            read.problem = texts::format(texts::marks_unreadable, std::strerror(errno));
        return read;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxBytes) {
        ::close(fd);
        read.problem = texts::tr(texts::marks_not_regular);
        return read;
    }
    std::string text(size_t(st.st_size), '\0');
    size_t got = 0;
    // A read may bring fewer bytes than asked, so the loop goes on from `got`. If the file shrank
    // since fstat, the resize below drops the unfilled zero bytes.
    while (got < text.size()) {
        const ssize_t n = ::read(fd, &text[got], text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += size_t(n);
    }
    ::close(fd);
    text.resize(got);

    long number = 0;
    // A last line without '\n' still counts, and a final '\n' adds no empty line. Comments and
    // blank lines are numbered too, so `number` is the line's place in the file.
    for (size_t at = 0; at < text.size();) {
        const size_t newline = text.find('\n', at);
        const size_t end = newline == std::string::npos ? text.size() : newline;
        std::string line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > kTakeMaxLineLength) {
            read.skipped.push_back({number, line.substr(0, 80) + "…", TakeMarkProblem::TooLong});
            continue;
        }
        // The empty test must come first, as line[0] needs a character. Only a '#' in the first
        // column makes a comment; an indented one is reported as BadFrame.
        if (trimmed(line).empty() || line[0] == '#')
            continue;
        int frame = 0;
        std::string mark;
        TakeMarkProblem why = TakeMarkProblem::BadFrame;
        // The first mark on a frame wins: after "12 A", a line "12 O" is skipped as Twice and "A"
        // stays.
        if (parse_mark(line, frame, mark, why) && read.marks.count(frame) != 0)
            why = TakeMarkProblem::Twice;
        else if (parse_mark(line, frame, mark, why)) {
            read.marks[frame] = mark;
            continue;
        }
        std::fprintf(stderr, "%s:%ld: %s; line skipped: %s\n", path.c_str(), number,
                     take_mark_problem_text(why).c_str(), line.c_str());
        read.skipped.push_back({number, line, why});
    }
    return read;
}

// Built from the map alone, in ascending frame order; comments and skipped lines of an earlier
// file are not carried over.
std::string take_marks_text(const TakeMarks& marks)
{
    std::string text = std::string(texts::tr(texts::marks_file_heading)) + "\n";
    for (const auto& mark : marks)
        text += std::to_string(mark.first) + " " + mark.second + "\n";
    return text;
}

// The file is replaced whole, so `marks` must be the full set, not just the changed ones.
int take_marks_write(const std::string& dir, const TakeMarks& marks)
{
    return take_io_replace(take_marks_path(dir), take_marks_text(marks));
}

// Adds the durations before capture i: with 2, 1 and 3, capture 2 starts on frame 3. An i past the
// end gives the full length, here 6.
long take_first_frame(const std::vector<TakeShot>& shots, size_t i)
{
    long frame = 0;
    for (size_t k = 0; k < i && k < shots.size(); ++k)
        frame += shots[k].duration;
    return frame;
}

// With the sound starting on 10, film frame 14 is sound frame 4 and film frame 6 is -4, hence
// marks on negative frames.
long take_mark_frame(const TakeSound& sound, long film_frame)
{
    return film_frame - sound.start;
}

std::string take_marks_on(const TakeMarks& marks, const TakeSound& sound, long first, long count)
{
    std::string text;
    const long from = take_mark_frame(sound, first);
    // The clamp keeps a far negative `from` within int and loses no mark, the lowest frame a file
    // can hold being -999999. With start 10, first 12 and count 3, `from` is 2 and the marks on 2,
    // 3 and 4 are joined.
    for (auto it = marks.lower_bound(int(std::max<long>(from, -kTakeMaxMarkFrame - 1)));
         it != marks.end() && it->first < from + count; ++it)
        text += (text.empty() ? "" : " · ") + it->second;
    return text;
}
