#include "take/take_list.h"

#include "files/file_replacement.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sys/types.h>

namespace fs = std::filesystem;

namespace {

const char kListName[] = "take.txt";
const char kRatePrefix[] = "#rate";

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
    if (text.empty() || text.size() > digits ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::atoi(text.c_str());
}

// Why a line is not a capture, or "" when it is one.
std::string parse_line(const std::string& line, TakeShot& shot)
{
    const std::vector<std::string> fields = fields_of(line);
    if (fields.size() < 2)
        return "no duration";
    shot.file = fields[0];
    if (!plain_file_name(shot.file))
        return "not a file name in the take's folder";
    shot.duration = small_number(fields[1], 4);
    if (shot.duration < 1 || shot.duration > kTakeMaxDuration)
        return "the duration is not a whole number from 1 to " + std::to_string(kTakeMaxDuration);
    return "";
}

// The rate of a "#rate N" line, or "" with `rate` set; else why not.
std::string parse_rate(const std::string& line, int& rate)
{
    const std::vector<std::string> fields = fields_of(line);
    const int value = fields.size() == 2 ? small_number(fields[1], 2) : -1;
    if (!take_rate_allowed(value))
        return "the rate is not one of 12, 15, 24, 25 or 30";
    rate = value;
    return "";
}

bool is_rate_line(const std::string& line)
{
    const size_t n = sizeof kRatePrefix - 1;
    return line.compare(0, n, kRatePrefix) == 0 && (line.size() == n || is_blank(line[n]));
}

void report_errno(const char* what, const std::string& path)
{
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
    return fs::exists(fs::symlink_status(take_list_path(dir), ec));
}

bool take_rate_allowed(int rate)
{
    return rate == 12 || rate == 15 || rate == 24 || rate == 25 || rate == 30;
}

bool take_read(const std::string& dir, TakeList& list)
{
    list = TakeList{};
    const std::string path = take_list_path(dir);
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
        std::string why;
        if (line[0] == '#') {
            if (number == 1 && is_rate_line(line))
                why = parse_rate(line, list.rate);
            if (why.empty())
                continue;  // a comment
        }
        TakeShot shot;
        if (why.empty())
            why = parse_line(line, shot);
        if (why.empty() && !listed.insert(shot.file).second)
            why = "listed twice";
        if (why.empty() && !is_regular_file(dir + "/" + shot.file))
            why = "no such file in the take's folder";
        if (!why.empty()) {
            std::fprintf(stderr, "%s:%d: %s; line skipped: %s\n", path.c_str(), number,
                         why.c_str(), line.c_str());
            continue;
        }
        list.shots.push_back(shot);
    }
    std::free(buffer);
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) {
        report_errno("Cannot read", path);
        list = TakeList{};
        return false;
    }
    return true;
}

bool take_write(const std::string& dir, const TakeList& list)
{
    std::string text;
    if (list.rate != kTakeDefaultRate)
        text += std::string(kRatePrefix) + " " + std::to_string(list.rate) + "\n";
    for (const TakeShot& shot : list.shots)
        text += shot.file + " " + std::to_string(shot.duration) + "\n";

    const std::string path = take_list_path(dir);
    FileReplacement out(path);
    std::FILE* file = out.open() ? out.stream() : nullptr;
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
        !out.commit()) {
        report_errno("Cannot write", path);
        return false;
    }
    return true;
}
