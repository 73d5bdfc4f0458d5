/*
 * Splits the text at its first "x" and reads each half as a number, with 0 standing for a refused
 * half.
 */
#include "file_commands/animation_size.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A whole decimal number in 1..kMaxAnimationSide, or 0.
int side(const std::string& text)
{
    // Five digits at most keep atoi within int, so "99999" still reaches the range check below.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const int n = std::atoi(text.c_str());
    return n <= kMaxAnimationSide ? n : 0;
}

}  // namespace

bool parse_animation_size(const char* text, int& width, int& height)
{
    const char* x = std::strchr(text, 'x');
    if (x == nullptr)
        return false;
    const int w = side(std::string(text, x));
    const int h = side(std::string(x + 1));
    if (w <= 0 || h <= 0)
        return false;
    width = w;
    height = h;
    return true;
}
