/*
 * Points gettext at the reader's locale and catalogue folder, and fills numbered arguments into a
 * wording in one left-to-right pass.
 */
#include "texts/text.h"

#include <clocale>
#include <cstdlib>

#ifndef ZIVO_LOCALEDIR
#define ZIVO_LOCALEDIR "/usr/local/share/locale"
#endif

namespace texts {

void use_reader_language() {
    std::setlocale(LC_MESSAGES, "");
    const char* dir = std::getenv("TEXTDOMAINDIR");
    bindtextdomain("zivo", dir && *dir ? dir : ZIVO_LOCALEDIR);
    bind_textdomain_codeset("zivo", "UTF-8");
}

std::string fill_in(const char* pattern, const std::vector<std::string>& arguments) {
    std::string out;
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '{' && p[1] >= '1' && p[1] <= '9' && p[2] == '}') {
            const size_t index = static_cast<size_t>(p[1] - '1');
            // With two arguments, {3} gives index 2, fails here and is copied literally.
            if (index < arguments.size()) {
                out += arguments[index];
                // The loop's own step skips the third character; inserted text is never rescanned.
                p += 2;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

}  // namespace texts
