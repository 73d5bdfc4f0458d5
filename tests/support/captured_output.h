// What a piece of code writes on standard error, for checking messages.
#ifndef ZIVO_TESTS_CAPTURED_OUTPUT_H
#define ZIVO_TESTS_CAPTURED_OUTPUT_H

#include <gtest/gtest.h>

#include <functional>
#include <string>

inline std::string stderrOf(const std::function<void()>& f)
{
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
}

#endif
