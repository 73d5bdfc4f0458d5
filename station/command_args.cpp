/*
 * Looks up one named argument, checks its text and converts it to the type the command needs. An
 * absent argument succeeds with the caller's fallback, while a malformed or out-of-range one
 * returns false, fills the error and leaves the output as it was. The fallback is not checked
 * against the range, so a caller can pass a value outside it to recognise an argument that was not
 * given.
 */
#include "station/command_args.h"

#include "texts/station_texts.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

bool CommandArgs::integer(const std::string& name, int low, int high, int fallback, int& out,
                          std::string& error) const
{
    const auto it = values_.find(name);
    if (it == values_.end()) {
        out = fallback;
        return true;
    }
    const std::string& v = it->second;
    // Whole numbers only: "2.5", "3x" or " 3" are refused, never rounded.
    const bool digits_only =
        !v.empty() && v.size() <= 11 &&
        v.find_first_not_of("0123456789", v[0] == '-' ? 1 : 0) == std::string::npos &&
        v != "-";
    long value = 0;
    if (digits_only) {
        // strtol sets errno on overflow but does not clear it on success, so an old error would
        // otherwise refuse a good number. Eleven characters are enough for "-2147483648"; where
        // long has 32 bits, "99999999999" is caught by errno.
        errno = 0;
        value = std::strtol(v.c_str(), nullptr, 10);
    }
    if (!digits_only || errno != 0 || value < low || value > high) {
        error = texts::format(texts::argument_not_whole_number, name, low, high);
        return false;
    }
    out = int(value);
    return true;
}

bool CommandArgs::flag(const std::string& name, bool current, bool fallback, bool& out,
                       std::string& error) const
{
    const auto it = values_.find(name);
    if (it == values_.end()) {
        out = fallback;
        return true;
    }
    const std::string& v = it->second;
    // The words are matched exactly, so "True" is refused.
    if (v == "true" || v == "1" || v == "on" || v == "sim")
        out = true;
    else if (v == "false" || v == "0" || v == "off" || v == "não")
        out = false;
    else if (v == "toggle")
        out = !current;
    else {
        error = texts::format(texts::argument_not_flag, name);
        return false;
    }
    return true;
}

bool CommandArgs::decimal(const std::string& name, double low, double high, double fallback,
                          double& out, std::string& error) const
{
    const auto it = values_.find(name);
    if (it == values_.end()) {
        out = fallback;
        return true;
    }
    const std::string& v = it->second;
    char* end = nullptr;
    // Text with a sign, exponent or other character skips strtod and leaves end null, which the
    // next test refuses. "1.2.3" passes the character check, but strtod stops at the second point,
    // so *end is not the terminator.
    const double value = v.empty() || v.size() > 20 || v.find_first_not_of("0123456789.") !=
                                                           std::string::npos
                             ? -1
                             : std::strtod(v.c_str(), &end);
    if (end == nullptr || *end != '\0' || !(value >= low && value <= high)) {
        char low_text[32], high_text[32];
        std::snprintf(low_text, sizeof low_text, "%g", low);
        std::snprintf(high_text, sizeof high_text, "%g", high);
        error = texts::format(texts::argument_not_number, name, low_text, high_text);
        return false;
    }
    out = value;
    return true;
}

std::string CommandArgs::text(const std::string& name, const std::string& fallback) const
{
    const auto it = values_.find(name);
    return it == values_.end() ? fallback : it->second;
}
