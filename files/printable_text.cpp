/*
 * Makes control characters visible as hex escapes, with line ends kept only for printable_lines.
 */
#include "files/printable_text.h"

#include <cstdio>

namespace {

std::string escaped(const std::string& text, bool keep_lines)
{
    std::string out;
    out.reserve(text.size());
    // Unsigned, because UTF-8 bytes held as negative values would pass for control characters.
    for (unsigned char c : text) {
        if (c == '\n' && keep_lines) {
            out += '\n';
        } else if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else if (c == '\\') {
            // Doubled, so that a backslash in the text cannot be taken for an escape.
            out += "\\\\";
        } else {
            out += char(c);  // UTF-8 bytes pass as they are
        }
    }
    return out;
}

}  // namespace

std::string printable(const std::string& name)
{
    return escaped(name, false);
}

std::string printable_lines(const std::string& text)
{
    return escaped(text, true);
}
