// Every capture test sees the built-in test pattern unless it names another
// source itself, so a webcam on the machine (or a source left in the shell)
// never changes what the digitizer delivers.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class PatternSource : public ::testing::Environment {
public:
    void SetUp() override { setenv("ZIVO_VDIG_SOURCE", "pattern", 1); }
};

const ::testing::Environment* const kPatternSource =
    ::testing::AddGlobalTestEnvironment(new PatternSource);

}  // namespace
