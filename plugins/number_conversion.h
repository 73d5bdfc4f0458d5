// Conversions of script numbers (doubles) to the integers the host works with.
// Every double is accepted: casting an out-of-range or NaN double to int
// directly would be undefined.
#ifndef ZIVO_PLUGINS_NUMBER_CONVERSION_H
#define ZIVO_PLUGINS_NUMBER_CONVERSION_H

#include <climits>
#include <cmath>

// Truncates toward zero; values beyond the int range stick to its ends and
// NaN becomes INT_MIN, which no slot index or coordinate accepts.
inline int truncate_to_int(double v)
{
    if (std::isnan(v))
        return INT_MIN;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(v);
}

// Truncates toward zero and keeps the value modulo 256 (300 -> 44, -1 -> 255),
// exactly for every finite double; NaN and infinities give 0.
inline int wrap_byte(double v)
{
    if (!std::isfinite(v))
        return 0;
    double m = std::fmod(std::trunc(v), 256.0);
    if (m < 0)
        m += 256.0;
    return static_cast<int>(m);
}

#endif
