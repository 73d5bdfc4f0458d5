// Comparing the captures of a take read back with those expected.
#ifndef ZIVO_TESTS_SUPPORT_TAKE_SHOTS_H
#define ZIVO_TESTS_SUPPORT_TAKE_SHOTS_H

#include "take/take_list.h"

#include <vector>

namespace testsupport {

inline bool same_shots(const std::vector<TakeShot>& a, const std::vector<TakeShot>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].file != b[i].file || a[i].duration != b[i].duration)
            return false;
    return true;
}

}  // namespace testsupport

#endif
