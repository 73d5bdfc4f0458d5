/*
 * Holds a JSON value as a tree, writes it out as text and reads it back from strict JSON. The
 * builders fill the one field set that goes with the type, and write() walks the tree appending to
 * one string. Reading is a recursive descent: json_parse() makes a JsonReader, whose functions
 * share the cursor at_ and the reason why_, return false at the first failure, and leave both for
 * read() to turn into the message. A number keeps its text beside its double, so one that was read
 * is written back with the same digits.
 */
#include "station/json_value.h"

#include "texts/station_texts.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

JsonValue JsonValue::boolean(bool b)
{
    JsonValue v;
    v.type_ = Type::kBool;
    v.bool_ = b;
    return v;
}

// Fixes the text at once, since write_value() copies text_ and does not look at number_. Whole
// numbers below 1e15, which a double holds exactly, go without point or exponent: 3.0 becomes "3".
// Other finite ones get 17 significant digits, enough to read back the same double: 0.1 becomes
// "0.10000000000000001". An infinity or NaN keeps the number type here but is written as null, so
// it comes back as a null.
JsonValue JsonValue::number(double n)
{
    JsonValue v;
    v.type_ = Type::kNumber;
    v.number_ = n;
    char buf[32];
    if (std::isfinite(n) && n == std::floor(n) && std::fabs(n) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", n);
    else if (std::isfinite(n))
        std::snprintf(buf, sizeof buf, "%.17g", n);
    else
        std::snprintf(buf, sizeof buf, "null");  // JSON has no infinities
    v.text_ = buf;
    return v;
}

JsonValue JsonValue::string(const std::string& s)
{
    JsonValue v;
    v.type_ = Type::kString;
    v.text_ = s;
    return v;
}

JsonValue JsonValue::array()
{
    JsonValue v;
    v.type_ = Type::kArray;
    return v;
}

JsonValue JsonValue::object()
{
    JsonValue v;
    v.type_ = Type::kObject;
    return v;
}

// A linear search over the members in their order. The pointer goes into members_, so a later
// set() that adds a member may leave it dangling.
const JsonValue* JsonValue::find(const std::string& name) const
{
    for (const auto& m : members_)
        if (m.first == name)
            return &m.second;
    return nullptr;
}

// Turns the value into an object whatever it was before, so a default JsonValue can be filled
// directly. A name already there keeps its place and gets the new value, which keeps names unique.
JsonValue& JsonValue::set(const std::string& name, const JsonValue& value)
{
    type_ = Type::kObject;
    for (auto& m : members_) {
        if (m.first == name) {
            m.second = value;
            return *this;
        }
    }
    members_.emplace_back(name, value);
    return *this;
}

JsonValue& JsonValue::set(const std::string& name, const std::string& text)
{
    return set(name, string(text));
}

// Needed beside the std::string overload: without it a string literal would convert to bool in
// preference to std::string, and the member would be written as true.
JsonValue& JsonValue::set(const std::string& name, const char* text)
{
    return set(name, string(text));
}

// No overload takes a double, and one passed directly would be ambiguous between int and bool;
// fractions go through number() and the JsonValue overload.
JsonValue& JsonValue::set(const std::string& name, int n)
{
    return set(name, number(n));
}

JsonValue& JsonValue::set(const std::string& name, bool b)
{
    return set(name, boolean(b));
}

namespace {

void write_string(const std::string& s, std::string& out)
{
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += char(c);  // UTF-8 goes as it is
            }
        }
    }
    out += '"';
}

// Recurses into items and members, appending to the same string. The first flag puts the separator
// before each element but the first, so empty containers come out as [] and {}.
void write_value(const JsonValue& v, std::string& out)
{
    switch (v.type()) {
    case JsonValue::Type::kNull: out += "null"; break;
    case JsonValue::Type::kBool: out += v.as_bool() ? "true" : "false"; break;
    case JsonValue::Type::kNumber: out += v.number_text(); break;
    case JsonValue::Type::kString: write_string(v.as_string(), out); break;
    case JsonValue::Type::kArray: {
        out += '[';
        bool first = true;
        for (const JsonValue& item : v.items()) {
            if (!first)
                out += ',';
            first = false;
            write_value(item, out);
        }
        out += ']';
        break;
    }
    case JsonValue::Type::kObject: {
        out += '{';
        bool first = true;
        for (const auto& m : v.members()) {
            if (!first)
                out += ", ";
            first = false;
            write_string(m.first, out);
            out += ": ";
            write_value(m.second, out);
        }
        out += '}';
        break;
    }
    }
}

}  // namespace

std::string JsonValue::write() const
{
    std::string out;
    write_value(*this, out);
    return out;
}

// A single-use parser over a text it only refers to, so the text must outlive it. Each parsing
// function starts with at_ on its first character and, on success, leaves at_ just after its last
// one. On failure at_ stays where the trouble was noticed, and out may be partly filled.
class JsonReader {
public:
    explicit JsonReader(const std::string& text) : s_(text) {}

    bool read(JsonValue& out, std::string& error)
    {
        blanks();
        if (!value(out, 0)) {
            // at_ counts from 0 and the message from 1: a fault at the very first byte is reported
            // as byte 1.
            error = texts::format(texts::json_error_at_byte, texts::tr(why_), at_ + 1);
            return false;
        }
        blanks();
        // One value must fill the text, so "1 2" fails here even though out already holds the 1.
        if (at_ != s_.size()) {
            error = texts::format(texts::json_text_after_value, at_ + 1);
            return false;
        }
        return true;
    }

private:
    const std::string& s_;
    size_t at_ = 0;
    texts::Text why_ = texts::json_bad_value;

    // Returns false so that callers can record the reason and give up in one statement. The last
    // reason recorded is the one reported.
    bool fail(texts::Text why)
    {
        why_ = why;
        return false;
    }
    void blanks()
    {
        while (at_ < s_.size() &&
               (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r'))
            ++at_;
    }
    // Moves at_ only when the whole word matches, so value() can try one word after another from
    // the same place. It does not look at what follows: in "trueish" the rest is refused by
    // whoever reads next.
    bool word(const char* w)
    {
        size_t n = 0;
        while (w[n] != '\0') {
            if (at_ + n >= s_.size() || s_[at_ + n] != w[n])
                return false;
            ++n;
        }
        at_ += n;
        return true;
    }

    // The first character picks the kind, and whatever is no other kind goes to number(), which
    // gives the general bad-value reason. The outermost value has depth 0 and depth 32 is still
    // read, so an item inside 33 nested arrays is refused. This limit bounds the recursion and
    // with it the stack used.
    bool value(JsonValue& out, int depth)
    {
        if (depth > kJsonMaxDepth)
            return fail(texts::json_nested_too_deep);
        if (at_ >= s_.size())
            return fail(texts::json_ended_before_value);
        const char c = s_[at_];
        if (c == '{')
            return object(out, depth);
        if (c == '[')
            return array(out, depth);
        if (c == '"') {
            // The type is set first, then string() appends the characters straight into this
            // value's text_.
            out = JsonValue::string("");
            return string(out.text_);
        }
        if (word("true")) {
            out = JsonValue::boolean(true);
            return true;
        }
        if (word("false")) {
            out = JsonValue::boolean(false);
            return true;
        }
        if (word("null")) {
            out = JsonValue();
            return true;
        }
        return number(out);
    }

    bool object(JsonValue& out, int depth)
    {
        out = JsonValue::object();
        ++at_;
        blanks();
        // The empty object is settled before the loop, so after a comma the loop insists on
        // another name and {"a":1,} is refused.
        if (at_ < s_.size() && s_[at_] == '}') {
            ++at_;
            return true;
        }
        for (;;) {
            blanks();
            if (at_ >= s_.size() || s_[at_] != '"')
                return fail(texts::json_expected_member_name);
            std::string name;
            if (!string(name))
                return false;
            if (out.find(name) != nullptr)
                return fail(texts::json_repeated_member);
            blanks();
            if (at_ >= s_.size() || s_[at_] != ':')
                return fail(texts::json_expected_colon);
            ++at_;
            blanks();
            JsonValue member;
            if (!value(member, depth + 1))
                return false;
            // Appended directly, without the search set() would make, as the name was just found
            // to be new.
            out.members_.emplace_back(name, std::move(member));
            blanks();
            if (at_ < s_.size() && s_[at_] == ',') {
                ++at_;
                continue;
            }
            if (at_ < s_.size() && s_[at_] == '}') {
                ++at_;
                return true;
            }
            return fail(texts::json_expected_comma_or_brace);
        }
    }

    bool array(JsonValue& out, int depth)
    {
        out = JsonValue::array();
        ++at_;
        blanks();
        // As with objects, only an empty array may close here; in [1,] the bracket after the comma
        // reaches value() and fails as a bad value.
        if (at_ < s_.size() && s_[at_] == ']') {
            ++at_;
            return true;
        }
        for (;;) {
            blanks();
            JsonValue item;
            if (!value(item, depth + 1))
                return false;
            out.items_.push_back(std::move(item));
            blanks();
            if (at_ < s_.size() && s_[at_] == ',') {
                ++at_;
                continue;
            }
            if (at_ < s_.size() && s_[at_] == ']') {
                ++at_;
                return true;
            }
            return fail(texts::json_expected_comma_or_bracket);
        }
    }

    // Encodes a code point in one to four bytes: U+00E9 gives 0xc0 | 3 and 0x80 | 0x29, that is C3
    // A9. It checks nothing itself; string() has already refused lone surrogates, and a pair
    // reaches at most U+10FFFF.
    static void put_utf8(unsigned cp, std::string& out)
    {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xc0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3f));
        } else if (cp < 0x10000) {
            out += char(0xe0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3f));
            out += char(0x80 | (cp & 0x3f));
        } else {
            out += char(0xf0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3f));
            out += char(0x80 | ((cp >> 6) & 0x3f));
            out += char(0x80 | (cp & 0x3f));
        }
    }

    bool hex4(unsigned& cp)
    {
        // The length is checked once for the four digits, so the loop can index without checking
        // again.
        if (at_ + 4 > s_.size())
            return fail(texts::json_short_unicode_escape);
        cp = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = s_[at_++];
            cp <<= 4;
            if (h >= '0' && h <= '9')
                cp |= unsigned(h - '0');
            else if (h >= 'a' && h <= 'f')
                cp |= unsigned(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                cp |= unsigned(h - 'A' + 10);
            else
                return fail(texts::json_bad_unicode_digit);
        }
        return true;
    }

    // One UTF-8 character of text, checked: no overlong forms, no
    // surrogates, nothing past U+10FFFF.
    bool utf8(std::string& out)
    {
        const auto b0 = static_cast<unsigned char>(s_[at_]);
        int extra = 0;
        unsigned cp = 0, least = 0;
        // The lead byte gives the length, its share of the bits and the least code point allowed
        // in that length. C0 and C1 could only begin overlong forms, and F5 and up would pass
        // U+10FFFF, so they are refused at once.
        if (b0 >= 0xc2 && b0 <= 0xdf) {
            extra = 1; cp = b0 & 0x1f; least = 0x80;
        } else if (b0 >= 0xe0 && b0 <= 0xef) {
            extra = 2; cp = b0 & 0x0f; least = 0x800;
        } else if (b0 >= 0xf0 && b0 <= 0xf4) {
            extra = 3; cp = b0 & 0x07; least = 0x10000;
        } else {
            return fail(texts::json_not_utf8);
        }
        if (at_ + size_t(extra) >= s_.size())
            return fail(texts::json_not_utf8);
        for (int i = 1; i <= extra; ++i) {
            const auto b = static_cast<unsigned char>(s_[at_ + size_t(i)]);
            if ((b & 0xc0) != 0x80)
                return fail(texts::json_not_utf8);
            cp = (cp << 6) | (b & 0x3f);
        }
        // For C3 A9, cp is (3 << 6) | 0x29 = 0xE9, above the least 0x80. E0 80 80 would give 0,
        // below 0x800, and is refused as overlong.
        if (cp < least || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
            return fail(texts::json_not_utf8);
        out.append(s_, at_, size_t(extra) + 1);
        at_ += size_t(extra) + 1;
        return true;
    }

    // Appends to out without clearing it, so callers pass a fresh string. It serves both member
    // names and string values.
    bool string(std::string& out)
    {
        ++at_;  // the opening quote
        for (;;) {
            if (at_ >= s_.size())
                return fail(texts::json_unterminated_string);
            const auto c = static_cast<unsigned char>(s_[at_]);
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c < 0x20)
                return fail(texts::json_control_character);
            if (c >= 0x80) {
                if (!utf8(out))
                    return false;
                continue;
            }
            if (c != '\\') {
                out += char(c);
                ++at_;
                continue;
            }
            if (++at_ >= s_.size())
                return fail(texts::json_short_escape);
            const char e = s_[at_++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                unsigned cp = 0;
                if (!hex4(cp))
                    return false;
                // A low half may only come after a high one, where the branch below consumes it;
                // met here it stands alone.
                if (cp >= 0xdc00 && cp <= 0xdfff)
                    return fail(texts::json_lone_surrogate);
                if (cp >= 0xd800 && cp <= 0xdbff) {
                    unsigned low = 0;
                    if (!word("\\u") || !hex4(low) || low < 0xdc00 || low > 0xdfff)
                        return fail(texts::json_lone_surrogate);
                    // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                    // U+1F600.
                    cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
                }
                put_utf8(cp, out);
                break;
            }
            default:
                return fail(texts::json_bad_escape);
            }
        }
    }

    bool number(JsonValue& out)
    {
        const size_t start = at_;
        auto digit = [this] { return at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9'; };
        if (at_ < s_.size() && s_[at_] == '-')
            ++at_;
        if (!digit())
            return fail(texts::json_bad_value);
        // A leading zero stands alone: "01" is read as 0, and the 1 left over is refused by the
        // caller.
        if (s_[at_] == '0') {
            ++at_;
        } else {
            while (digit())
                ++at_;
        }
        if (at_ < s_.size() && s_[at_] == '.') {
            ++at_;
            if (!digit())
                return fail(texts::json_no_fraction_digits);
            while (digit())
                ++at_;
        }
        if (at_ < s_.size() && (s_[at_] == 'e' || s_[at_] == 'E')) {
            ++at_;
            if (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-'))
                ++at_;
            if (!digit())
                return fail(texts::json_no_exponent_digits);
            while (digit())
                ++at_;
        }
        // Bounds the length of the text kept with the number, sign and exponent included; 40
        // characters still pass.
        if (at_ - start > 40)
            return fail(texts::json_number_too_long);
        out = JsonValue();
        out.type_ = JsonValue::Type::kNumber;
        out.text_ = s_.substr(start, at_ - start);
        out.number_ = std::strtod(out.text_.c_str(), nullptr);
        return true;
    }
};

bool json_parse(const std::string& text, JsonValue& out, std::string& error)
{
    JsonReader reader(text);
    return reader.read(out, error);
}
