/*
 * Turns a capture's index into its share of a movement's path, and maps each spacing to its plan
 * file word and its window name. Both mappings and the reverse lookup scan one table, so a new
 * spacing needs a row there as well as a case in the share's switch.
 */
#include "planning/spacing.h"

#include "texts/planning_texts.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct SpacingNames {
    Spacing spacing;
    const char* word;
    texts::Text name;
};

constexpr SpacingNames kNames[] = {
    {Spacing::Even, "even", texts::spacing_even},
    {Spacing::EaseIn, "in", texts::spacing_ease_in},
    {Spacing::EaseOut, "out", texts::spacing_ease_out},
    {Spacing::EaseInOut, "inout", texts::spacing_ease_in_out},
    {Spacing::Chart, "chart", texts::spacing_chart},
};

}  // namespace

double spacing_share(Spacing spacing, int i, int count, const std::vector<double>& chart)
{
    // Also keeps the division below from having a zero divisor.
    if (count <= 1)
        return 0.0;
    i = std::max(0, std::min(count - 1, i));
    const double t = double(i) / double(count - 1);
    switch (spacing) {
    case Spacing::Even:
        return t;
    case Spacing::EaseIn:
        // With 5 captures, i = 2 gives t = 0.5 and a share of about 0.29; ease out gives about
        // 0.71 there.
        return 1.0 - std::cos(t * kPi / 2);
    case Spacing::EaseOut:
        return std::sin(t * kPi / 2);
    case Spacing::EaseInOut:
        return (1.0 - std::cos(t * kPi)) / 2;
    case Spacing::Chart:
        // The finite test comes first because the clamp would turn a NaN into 1.0, the path's end.
        if (size_t(i) < chart.size() && std::isfinite(chart[size_t(i)]))
            return std::max(0.0, std::min(1.0, chart[size_t(i)]));
        return t;
    }
    return t;
}

const char* spacing_word(Spacing spacing)
{
    for (const SpacingNames& n : kNames)
        if (n.spacing == spacing)
            return n.word;
    return "even";
}

bool spacing_from_word(const std::string& word, Spacing* spacing)
{
    for (const SpacingNames& n : kNames) {
        if (word == n.word) {
            *spacing = n.spacing;
            return true;
        }
    }
    return false;
}

const char* spacing_name(Spacing spacing)
{
    for (const SpacingNames& n : kNames)
        if (n.spacing == spacing)
            return texts::tr(n.name);
    return "";
}
