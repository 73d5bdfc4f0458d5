// Sequences of changes to a take, chosen by the input's bytes, made both to
// a real take on disk and to a plain model of what it should be: any
// difference (a capture lost, a file left in the wrong place, a change
// refused that should be made) is a fault.
#include "take/take.h"
#include "take/take_changes.h"
#include "tests/support/take_model_check.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string& scratch_root()
{
    static std::string dir;
    if (dir.empty()) {
        const std::string base = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string name = base + "/zivo_fuzz_changes_XXXXXX";
        if (mkdtemp(&name[0]) == nullptr)
            std::abort();
        dir = name;
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        });
    }
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string dir = scratch_root() + "/take";
    std::error_code ec;
    fs::remove_all(dir, ec);
    Take take;
    if (!take_open(take, dir))
        std::abort();
    TakeHistory history;
    testsupport::PlainTake plain;
    size_t at = 0;
    // Each choice takes the next byte; the input's end ends the sequence.
    auto pick = [&](int n) { return at < size ? size_t(data[at++] % n) : size_t(0); };
    for (int step = 0; step < 300 && at < size; ++step) {
        std::string failure;
        testsupport::take_model_step(take, history, plain, pick, failure);
        if (!failure.empty() || !testsupport::take_model_disagreement(dir, plain).empty())
            std::abort();
    }
    return 0;
}
