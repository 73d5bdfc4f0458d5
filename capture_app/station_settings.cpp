/*
 * Turns the remembered choices into text and back. Reading checks and loads the whole file first,
 * then the parser splits it into lines and hands each name and value to apply_line(), which
 * changes a field only once its value has passed. Refusals are gathered as messages, so one bad
 * line does not cost the others. Writing prints every field under the same names and replaces the
 * file as a whole. A new setting therefore needs both a branch in apply_line() and a place in the
 * written text, with matching limits.
 */
#include "capture_app/station_settings.h"
#include "files/printable_text.h"

#include "files/file_paths.h"
#include "files/file_replacement.h"
#include "texts/capture_texts.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Takes a long so that the number is compared before it is narrowed to int. The rates must match
// those in the window's menu.
bool rate_allowed(long rate)
{
    return rate == 12 || rate == 15 || rate == 24 || rate == 25 || rate == 30;
}

// A whole decimal integer and nothing else: "24.9", "30junk", "1e300" and
// numbers beyond a long are refused, never cut down to what they start with.
bool whole_number(const std::string& text, long& value)
{
    if (text.empty() || text.size() > 12)
        return false;
    // Steps over one sign; a sign with nothing after it is refused just below. Digits are checked
    // by hand because strtol() would also accept leading spaces.
    size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (i == text.size())
        return false;
    for (size_t j = i; j < text.size(); ++j)
        if (text[j] < '0' || text[j] > '9')
            return false;
    // strtol() sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good number. Twelve characters can still overflow where long has 32 bits.
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && end == text.c_str() + text.size();
}

// A plain decimal fraction ("0.75", "1", ".5"): no exponent, no "nan" or
// "inf", no hexadecimal, as this program writes it.
bool plain_fraction(const std::string& text, double& value)
{
    if (text.empty() || text.size() > 20)
        return false;
    // Counting refuses "." for having no digit and "1.2.3" for its two dots. A sign passes in
    // first place only, so "-.5" is a fraction here and it is the caller's range that turns it
    // down.
    size_t digits = 0, dots = 0;
    for (size_t j = 0; j < text.size(); ++j) {
        const char c = text[j];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++dots;
        else if (!(j == 0 && (c == '-' || c == '+')))
            return false;
    }
    if (digits == 0 || dots > 1)
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(value);
}

// Takes 0 or 1 alone; on anything else `value` keeps what it had, so a bad line leaves the setting
// as it was.
bool flag(const std::string& text, bool& value)
{
    long n = 0;
    if (!whole_number(text, n) || (n != 0 && n != 1))
        return false;
    value = n == 1;
    return true;
}

// `value` may be overwritten even when the answer is false, so callers pass a scratch variable and
// copy it only on success.
bool in_range(const std::string& text, long low, long high, long& value)
{
    return whole_number(text, value) && value >= low && value <= high;
}

// Shown as it was, but never more than a screen line.
std::string shown(const std::string& line)
{
    std::string out;
    // Control bytes, tabs among them, become '?'. The bytes are taken as unsigned, since as
    // negative chars those of UTF-8 letters would fall below 0x20 and be replaced too.
    for (unsigned char c : line.substr(0, 60))
        out += c < 0x20 || c == 0x7f ? '?' : char(c);
    return line.size() > 60 ? out + "…" : out;
}

// One "name value" line into the settings; false when it is not one this
// program takes.
bool apply_line(const std::string& name, const std::string& value, StationSettings& s)
{
    // Scratch values, copied into `s` only after the checks. An unknown name and a known one with
    // a bad number both end at the last return. When a name comes twice, the later good line wins.
    long n = 0;
    double d = 0;
    if (name == "onion")
        return flag(value, s.onion);
    if (name == "onion_alpha") {
        if (!plain_fraction(value, d) || d < 0 || d > 1)
            return false;
        s.onion_alpha = d;
        return true;
    }
    if (name == "onion_layers" && in_range(value, 1, 5, n)) {
        s.onion_layers = int(n);
        return true;
    }
    // Six bits, one for each guide: 63 is all of them on, 5 the first and the third.
    if (name == "guides" && in_range(value, 0, 63, n)) {
        s.guides = unsigned(n);
        return true;
    }
    if (name == "mirror_x")
        return flag(value, s.mirror_x);
    if (name == "mirror_y")
        return flag(value, s.mirror_y);
    if (name == "rate" && whole_number(value, n) && rate_allowed(n)) {
        s.rate = int(n);
        return true;
    }
    if (name == "loop")
        return flag(value, s.loop);
    if (name == "short_play" && in_range(value, 2, 12, n)) {
        s.short_play = int(n);
        return true;
    }
    if (name == "control")
        return flag(value, s.control);
    if (name == "control_port" && in_range(value, 0, 65535, n)) {
        s.control_port = int(n);
        return true;
    }
    return false;
}

}  // namespace

std::string station_settings_path()
{
    // With no folder the path is empty, and both reading and writing then return false without a
    // message.
    const std::string dir = user_config_dir();
    return dir.empty() ? "" : dir + "/zivo-capture.conf";
}

void station_settings_parse(const std::string& text, StationSettings& s,
                            std::vector<std::string>& problems)
{
    size_t at = 0;
    // Blank lines and comments count too, so the number in a message is the one an editor shows.
    // After a last line without a newline, `at` ends past the text and the loop stops: in "a 1\nb
    // 2" it goes 0, 4, 8 with a size of 7.
    for (int number = 1; at < text.size(); ++number) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        // Drops the carriage return of files saved with CRLF line ends, which would otherwise
        // stick to the value and spoil it.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        // Tested after comments are skipped, so a long comment is no problem.
        if (line.size() > kStationSettingsMaxLine) {
            problems.push_back(texts::format(texts::settings_line_too_long, number));
            continue;
        }
        std::vector<std::string> fields;
        // Splits at runs of spaces and tabs: "rate \t24 " gives "rate" and "24", the trailing
        // blank ending the loop. A third field makes the line refused.
        for (size_t i = first; i < line.size();) {
            const size_t stop = std::min(line.find_first_of(" \t", i), line.size());
            fields.push_back(line.substr(i, stop - i));
            i = line.find_first_not_of(" \t", stop);
            if (i == std::string::npos)
                break;
        }
        if (fields.size() != 2 || !apply_line(fields[0], fields[1], s))
            problems.push_back(texts::format(texts::settings_line_ignored, number, shown(line)));
    }
}

bool station_settings_read(const std::string& path, StationSettings& s,
                           std::vector<std::string>& problems)
{
    if (path.empty())
        return false;
    // Non-blocking: a FIFO in the file's place must not hold up the start.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // A missing file is ordinary, as on a first start, and is not reported.
        if (errno != ENOENT)
            problems.push_back(
                texts::format(texts::settings_file_not_opened, std::strerror(errno)));
        return false;
    }
    struct stat st;
    std::string text;
    // Asks about the open descriptor, not the path, so the file checked is the very one read even
    // if the path is replaced meanwhile.
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) {
        problems.push_back(texts::tr(texts::settings_file_not_read));
    } else if (!S_ISREG(st.st_mode)) {
        problems.push_back(texts::tr(texts::settings_not_regular_file));
        ok = false;
    } else {
        // Read to one byte past the limit, whatever the size said: the file
        // may grow while it is read.
        text.resize(size_t(kStationSettingsMaxBytes) + 1);
        size_t got = 0;
        while (got < text.size()) {
            // One read may bring only part of the file, so it repeats until the end (0) or a full
            // buffer; a call interrupted by a signal is tried again.
            const ssize_t n = ::read(fd, &text[got], text.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                problems.push_back(texts::tr(texts::settings_file_not_read));
                ok = false;
            }
            if (n <= 0)
                break;
            got += size_t(n);
        }
        text.resize(got);
        // The buffer holds 16385 bytes: 16384 are still accepted, and filling the last one proves
        // the file is over the limit.
        if (ok && got > size_t(kStationSettingsMaxBytes)) {
            problems.push_back(texts::tr(texts::settings_file_too_large));
            ok = false;
        }
    }
    ::close(fd);
    if (!ok)
        return false;
    // Reached only with the whole file in hand, so a refused file leaves every setting untouched.
    station_settings_parse(text, s, problems);
    return true;
}

bool station_settings_write(const std::string& path, const StationSettings& s)
{
    if (path.empty())
        return false;
    std::error_code ec;
    // The error code keeps this from throwing; a folder that could not be made shows when the file
    // is opened.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Must hold the whole text. snprintf() returns the length it wanted, and fwrite() uses that,
    // so an entry that outgrew the array would make it read past the end.
    char text[512];
    const int n = std::snprintf(
        text, sizeof text,
        "onion %d\nonion_alpha %.3f\nonion_layers %d\nguides %u\nmirror_x %d\nmirror_y %d\n"
        "rate %d\nloop %d\nshort_play %d\ncontrol %d\ncontrol_port %d\n",
        s.onion ? 1 : 0, s.onion_alpha, s.onion_layers, s.guides, s.mirror_x ? 1 : 0,
        s.mirror_y ? 1 : 0, s.rate, s.loop ? 1 : 0, s.short_play, s.control ? 1 : 0,
        s.control_port);
    FileReplacement out(path);
    std::FILE* file = out.open() ? out.stream() : nullptr;
    // The order matters: commit() runs only after every byte was taken, so a short write never
    // gets as far as replacing the file.
    if (file == nullptr || std::fwrite(text, 1, size_t(n), file) != size_t(n) || !out.commit()) {
        std::fprintf(stderr, "Cannot write %s: %s\n",
                     printable(path).c_str(), std::strerror(errno));
        return false;
    }
    return true;
}
