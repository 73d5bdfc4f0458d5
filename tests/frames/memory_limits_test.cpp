// The memory readers ask for is what the process may really still take:
// an address-space limit (ulimit -v) counts as much as the machine's
// available memory, so that a large take stops loading with a message
// instead of ending in a failed allocation.
#include "frames/memory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long long address_space_used()
{
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    long long pages = 0;
    if (f == nullptr || std::fscanf(f, "%lld", &pages) != 1)
        pages = 0;
    if (f != nullptr)
        std::fclose(f);
    return pages * sysconf(_SC_PAGESIZE);
}

TEST(MemoryLimits, AnAddressSpaceLimitBoundsWhatIsAvailable)
{
    const long long room = 300LL << 20;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct rlimit limit;
        limit.rlim_cur = limit.rlim_max = rlim_t(address_space_used() + room);
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(10);
        const long long available = memory_available();
        if (available < 0 || available > room)
            _exit(11);
        // 300 MiB of room, less a 256 MiB margin: 100 MiB more is too much.
        if (memory_allows(100LL << 20))
            _exit(12);
        if (!memory_allows(1LL << 20))
            _exit(13);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 setrlimit, 11 the limit not counted, "
                                         "12 too much allowed, 13 a little refused";
}

TEST(MemoryLimits, WithoutLimitsTheMachinesMemoryCounts)
{
    EXPECT_GT(memory_available(), 0);
}

}  // namespace
