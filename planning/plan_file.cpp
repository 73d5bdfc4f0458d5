/*
 * Turns a plan into lines of text and back, and reads and replaces the file that holds it. Reading
 * goes from plan_read_file to plan_from_text, which wraps each line in a Words reader and hands it
 * to the read function for its record. Order matters: an item joins the last layer read, so a
 * layer's line comes before its items. A bad line is reported and skipped while the other lines
 * still count, but a missing header or a file that can't be read leaves the plan empty.
 */
#include "planning/plan_file.h"

#include "texts/planning_texts.h"

#include "take/take_io.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// plan_from_text wants the first line to equal this exactly, so changing it makes files already
// written unreadable.
constexpr const char* kHeader = "zivo-plan 1";

// Numbers are written and read in the C locale whatever the program's is:
// "%.17g" and strtod would follow LC_NUMERIC.
std::string number(double v)
{
    char buf[40];
    // Ten significant digits: 1234.56789012 is written as 1234.56789, so a plan read back need not
    // be == to the one in memory.
    std::snprintf(buf, sizeof buf, "%.10g", v);
    // A comma a locale put in is the decimal point.
    for (char* c = buf; *c != '\0'; ++c)
        if (*c == ',')
            *c = '.';
    return buf;
}

std::string colour_hex(uint32_t c)
{
    // Six digits and the closing null fit in 8 bytes. The mask keeps it to six digits, the one
    // length Words::colour accepts.
    char buf[8];
    std::snprintf(buf, sizeof buf, "%06x", unsigned(c & 0xffffff));
    return buf;
}

// One line's words, read one by one; the rest of the line for a name.
class Words {
public:
    explicit Words(const std::string& line) : line_(line) {}

    bool word(std::string* w)
    {
        skip_spaces();
        if (pos_ >= line_.size())
            return false;
        // skip_spaces has stopped on a character that is not blank, so a word that is returned is
        // never empty.
        const size_t end = line_.find_first_of(" \t", pos_);
        *w = line_.substr(pos_, end == std::string::npos ? std::string::npos : end - pos_);
        pos_ = end == std::string::npos ? line_.size() : end;
        return true;
    }

    // A plain decimal number (digits, one point, a sign, an exponent):
    // nothing a locale or strtod's hex and inf forms would read differently.
    bool real(double* v, double lo, double hi)
    {
        std::string w;
        if (!word(&w) || w.size() > 32 || w.find_first_not_of("0123456789.-+eE") != std::string::npos)
            return false;
        double x = 0;
        // The character check lets "1e999" through, but strtod turns it into infinity, which
        // isfinite refuses.
        if (!c_strtod(w, &x) || !std::isfinite(x) || x < lo || x > hi)
            return false;
        *v = x;
        return true;
    }

    bool integer(int* v, int lo, int hi)
    {
        std::string w;
        // At most nine characters, so the value fits an int before the range is looked at. A minus
        // may come first; a plus is refused.
        if (!word(&w) || w.empty() || w.size() > 9 ||
            w.find_first_not_of("0123456789", w[0] == '-' ? 1 : 0) != std::string::npos ||
            w == "-")
            return false;
        const long x = std::strtol(w.c_str(), nullptr, 10);
        if (x < lo || x > hi)
            return false;
        *v = int(x);
        return true;
    }

    bool colour(uint32_t* c)
    {
        std::string w;
        if (!word(&w) || w.size() != 6 || w.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return false;
        *c = uint32_t(std::strtoul(w.c_str(), nullptr, 16));
        return true;
    }

    std::string rest()
    {
        // Blanks before the rest are dropped, those inside it and at its end are kept. The line is
        // used up afterwards, so at_end is then true.
        skip_spaces();
        std::string r = line_.substr(std::min(pos_, line_.size()));
        pos_ = line_.size();
        return r;
    }

    bool at_end()
    {
        skip_spaces();
        return pos_ >= line_.size();
    }

private:
    void skip_spaces()
    {
        while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t'))
            ++pos_;
    }

    // strtod reads the locale's decimal point: the point is put in as that.
    static bool c_strtod(std::string w, double* v)
    {
        const char* point = std::localeconv()->decimal_point;
        if (point != nullptr && point[0] != '.' && point[0] != '\0') {
            for (char& c : w)
                if (c == '.')
                    c = point[0];
        }
        char* end = nullptr;
        *v = std::strtod(w.c_str(), &end);
        // The whole word must have been used: "1.5-2" passes the character check, but strtod stops
        // at the minus and the word is refused.
        return end != nullptr && *end == '\0' && end != w.c_str();
    }

    // A reference, not a copy: the line must outlive the reader and stay unchanged while it is
    // read.
    const std::string& line_;
    size_t pos_ = 0;
};

// On failure `points` holds those read so far; the callers then return without adding their item
// or path to the plan.
bool read_points(Words& in, int count, std::vector<PicturePoint>* points)
{
    points->clear();
    for (int i = 0; i < count; ++i) {
        PicturePoint p;
        if (!in.real(&p.x, -kPlanMaxCoordinate, kPlanMaxCoordinate) ||
            !in.real(&p.y, -kPlanMaxCoordinate, kPlanMaxCoordinate))
            return false;
        points->push_back(p);
    }
    return true;
}

void write_points(std::ostringstream& out, const std::vector<PicturePoint>& points)
{
    // The count goes first because more may follow the coordinates, a text or a chart, and the
    // reader must know where they end.
    out << ' ' << points.size();
    for (const PicturePoint& p : points)
        out << ' ' << number(p.x) << ' ' << number(p.y);
}

// Names and texts stay on their line.
std::string one_line(const std::string& s)
{
    // Each character is replaced by one blank, so the length stays the same. A line break left in
    // would end the record early.
    std::string r = s;
    for (char& c : r)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    return r;
}

// Like the other read functions, returns null when the line was taken, or else the reason it was
// not. The plan is added to only after the last check, so a refused line leaves it as it was.
const char* read_layer(Words& in, Plan* plan)
{
    if (plan->layers.size() >= size_t(kDrawMaxLayers))
        return texts::tr(texts::plan_too_many_layers);
    DrawLayer layer;
    int visible = 0;
    if (!in.integer(&visible, 0, 1) || !in.real(&layer.opacity, 0, 1))
        return texts::tr(texts::plan_unreadable_layer);
    layer.visible = visible != 0;
    // The name comes last on the line because it may contain blanks.
    layer.name = in.rest();
    if (layer.name.empty() || layer.name.size() > kDrawMaxText)
        return texts::tr(texts::plan_bad_layer_name);
    plan->layers.push_back(layer);
    return nullptr;
}

const char* read_item(Words& in, Plan* plan)
{
    if (plan->layers.empty())
        return texts::tr(texts::plan_drawing_before_layer);
    if (plan->layers.back().items.size() >= size_t(kDrawMaxItems))
        return texts::tr(texts::plan_too_many_drawings);
    DrawItem item;
    std::string kind;
    int count = 0;
    if (!in.word(&kind) || !draw_kind_from_word(kind, &item.kind))
        return texts::tr(texts::plan_unknown_drawing_kind);
    if (!in.colour(&item.colour) || !in.real(&item.width, 0, kDrawMaxWidth) ||
        !in.real(&item.opacity, 0, 1) || !in.integer(&count, 0, kDrawMaxPoints))
        return texts::tr(texts::plan_unreadable_drawing);
    // Checked before any point is read: a line that gives 3 as its count is refused at once, as it
    // needs 2.
    if (!draw_item_points_fit(item.kind, size_t(count)))
        return texts::tr(texts::plan_wrong_point_count);
    if (!read_points(in, count, &item.points))
        return texts::tr(texts::plan_bad_point);
    // A text is whatever follows the counted points, blanks included. For the other kinds anything
    // left over means the count and the points disagree, so the line is refused.
    if (item.kind == DrawKind::Text) {
        item.text = in.rest();
        if (item.text.empty() || item.text.size() > kDrawMaxText)
            return texts::tr(texts::plan_bad_drawing_text);
    } else if (!in.at_end()) {
        return texts::tr(texts::plan_text_left_over);
    }
    plan->layers.back().items.push_back(item);
    return nullptr;
}

const char* read_path(Words& in, Plan* plan)
{
    if (plan->paths.size() >= size_t(kPlanMaxPaths))
        return texts::tr(texts::plan_too_many_paths);
    MotionPath path;
    std::string spacing;
    int count = 0;
    if (!in.colour(&path.colour) || !in.integer(&path.captures, 1, kPathMaxCaptures) ||
        !in.word(&spacing) || !spacing_from_word(spacing, &path.spacing) ||
        !in.integer(&path.first_capture, 1, 1000000) || !in.integer(&count, 1, kPathMaxKeys))
        return texts::tr(texts::plan_unreadable_path);
    if (!read_points(in, count, &path.keys))
        return texts::tr(texts::plan_bad_point);
    std::string word;
    if (in.word(&word)) {
        if (word != "chart")
            return texts::tr(texts::plan_text_left_over);
        double share = 0;
        // There may be fewer shares than captures but not more: a path of 10 captures is refused
        // at an eleventh share.
        while (!in.at_end()) {
            if (path.chart.size() >= size_t(path.captures) || !in.real(&share, 0, 1))
                return texts::tr(texts::plan_unreadable_spacing_chart);
            path.chart.push_back(share);
        }
    }
    plan->paths.push_back(path);
    return nullptr;
}

const char* read_pin(Words& in, Plan* plan)
{
    if (plan->pins.size() >= size_t(kPlanMaxPins))
        return texts::tr(texts::plan_too_many_pins);
    PinnedCapture pin;
    if (!in.integer(&pin.capture, 1, 1000000) || !in.real(&pin.opacity, 0, 1) || !in.at_end())
        return texts::tr(texts::plan_unreadable_pin);
    // One pin per capture: the first line stays and a second for the same number is reported.
    if (plan_pin_of(*plan, pin.capture) >= 0)
        return texts::tr(texts::plan_pin_twice);
    plan->pins.push_back(pin);
    return nullptr;
}

}  // namespace

// The order of the fields here must match the order in which the read functions take them. Limits
// are not checked while writing, only when the text is read back.
std::string plan_to_text(const Plan& plan)
{
    std::ostringstream out;
    out << kHeader << '\n';
    for (const DrawLayer& layer : plan.layers) {
        out << "layer " << (layer.visible ? 1 : 0) << ' ' << number(layer.opacity) << ' '
            << one_line(layer.name) << '\n';
        for (const DrawItem& item : layer.items) {
            out << "item " << draw_kind_word(item.kind) << ' ' << colour_hex(item.colour) << ' '
                << number(item.width) << ' ' << number(item.opacity);
            write_points(out, item.points);
            if (item.kind == DrawKind::Text)
                out << ' ' << one_line(item.text);
            out << '\n';
        }
    }
    for (const MotionPath& path : plan.paths) {
        out << "path " << colour_hex(path.colour) << ' ' << path.captures << ' '
            << spacing_word(path.spacing) << ' ' << path.first_capture;
        write_points(out, path.keys);
        // Written whenever there are shares, whatever the spacing is, so a chart not in use at the
        // moment is kept too.
        if (!path.chart.empty()) {
            out << " chart";
            for (double s : path.chart)
                out << ' ' << number(s);
        }
        out << '\n';
    }
    for (const PinnedCapture& pin : plan.pins)
        out << "pin " << pin.capture << ' ' << number(pin.opacity) << '\n';
    return out.str();
}

// True means that the header was found, not that every line was good: refused lines show only in
// `problems`, which is added to and not cleared.
bool plan_from_text(const std::string& text, Plan* plan, std::vector<std::string>* problems)
{
    *plan = Plan{};
    size_t start = 0;
    int number_of_line = 0;
    bool header = false;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // After a last line without a line break this lies past the end of the text and stops the
        // loop.
        start = end + 1;
        ++number_of_line;
        // Done before the header is compared, so a file with CRLF line ends is accepted as well.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Comes before the skipping of empty and '#' lines, so neither may stand above the header.
        if (!header) {
            if (line != kHeader) {
                problems->push_back(texts::tr(texts::plan_file_without_header));
                return false;
            }
            header = true;
            continue;
        }
        if (line.empty() || line[0] == '#')
            continue;
        const char* why = nullptr;
        // Looked for before the line is split, so that no name or text in the plan can hold a null
        // byte.
        if (line.find('\0') != std::string::npos) {
            why = texts::tr(texts::plan_null_character);
        } else {
            Words in(line);
            std::string record;
            // The result can be ignored: on a line of blanks `record` stays empty and is reported
            // as an unknown record.
            in.word(&record);
            if (record == "layer")
                why = read_layer(in, plan);
            else if (record == "item")
                why = read_item(in, plan);
            else if (record == "path")
                why = read_path(in, plan);
            else if (record == "pin")
                why = read_pin(in, plan);
            else
                why = texts::tr(texts::plan_unknown_record);
        }
        // Lines are counted from 1 with the header, empty lines and '#' lines included, so the
        // number matches what a text editor shows.
        if (why != nullptr)
            problems->push_back(texts::format(texts::file_line_problem, number_of_line, why));
    }
    // Only an empty text gets here without a header, as any other first line has already returned.
    if (!header)
        problems->push_back(texts::tr(texts::plan_file_empty));
    return header;
}

PlanRead plan_read_file(const std::string& path, Plan* plan, std::vector<std::string>* problems)
{
    *plan = Plan{};
    struct stat st {};
    // lstat does not follow a symbolic link, so a link fails the regular file check below. A file
    // that isn't there is no problem to report, only Missing.
    if (lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return PlanRead::Missing;
        problems->push_back(texts::format(texts::plan_file_unreadable, std::strerror(errno)));
        return PlanRead::Refused;
    }
    if (!S_ISREG(st.st_mode)) {
        problems->push_back(texts::tr(texts::plan_file_not_regular));
        return PlanRead::Refused;
    }
    if (st.st_size > kPlanFileMaxBytes) {
        problems->push_back(texts::format(texts::plan_file_too_big_bytes, long(st.st_size)));
        return PlanRead::Refused;
    }
    // The path may have changed since lstat: O_NOFOLLOW refuses a link now in its place, and
    // O_NONBLOCK keeps the open from waiting on a named pipe.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        problems->push_back(texts::format(texts::plan_file_unreadable, std::strerror(errno)));
        return PlanRead::Refused;
    }
    std::string text;
    char buf[65536];
    bool failed = false;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal came before any data was read; the read is simply tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            failed = true;
            break;
        }
        if (n == 0)
            break;
        text.append(buf, size_t(n));
        // Counted again while reading, because the file can have grown since lstat gave its size.
        if (long(text.size()) > kPlanFileMaxBytes) {
            ::close(fd);
            problems->push_back(texts::tr(texts::plan_file_too_big));
            return PlanRead::Refused;
        }
    }
    ::close(fd);
    if (failed) {
        problems->push_back(texts::tr(texts::plan_file_read_error));
        return PlanRead::Refused;
    }
    if (!plan_from_text(text, plan, problems)) {
        *plan = Plan{};
        return PlanRead::Refused;
    }
    return PlanRead::Read;
}

int plan_write_file(const std::string& path, const Plan& plan)
{
    // The whole text is built before take_io_replace is called, and its result is passed on
    // unchanged.
    return take_io_replace(path, plan_to_text(plan));
}
