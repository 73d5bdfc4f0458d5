// The memory readers ask for is what the process may really still take:
// an address-space limit (ulimit -v) counts as much as the machine's
// available memory, so that a large take stops loading with a message
// instead of ending in a failed allocation.
#include "frames/memory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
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

// A container's or a slice's limit: the room under the group's own limit
// and under every group above it, the least of them; "max" is no limit.
TEST(MemoryLimits, ControlGroupLimitsBoundWhatIsAvailable)
{
    char made[] = "/tmp/zivo_cgroup_XXXXXX";
    ASSERT_NE(mkdtemp(made), nullptr);
    const std::string root = made;
    auto put = [&](const std::string& path, const std::string& text) {
        std::FILE* f = std::fopen((root + path).c_str(), "w");
        ASSERT_NE(f, nullptr) << path;
        std::fputs(text.c_str(), f);
        std::fclose(f);
    };
    ASSERT_EQ(system(("mkdir -p " + root + "/sys/slice.a/app.b").c_str()), 0);
    put("/cgroup", "0::/slice.a/app.b\n");
    put("/sys/slice.a/app.b/memory.max", "max\n");
    put("/sys/slice.a/app.b/memory.current", "100000000\n");
    put("/sys/slice.a/memory.max", "700000000\n");
    put("/sys/slice.a/memory.current", "400000000\n");
    memory_set_control_group_files((root + "/cgroup").c_str(), (root + "/sys").c_str());

    EXPECT_LE(memory_available(), 300000000LL);
    EXPECT_GT(memory_available(), 0);
    // The group's own limit, tighter still.
    put("/sys/slice.a/app.b/memory.max", "150000000\n");
    EXPECT_LE(memory_available(), 50000000LL);
    EXPECT_FALSE(memory_allows(1));  // under the 256 MiB margin

    memory_set_control_group_files(nullptr, nullptr);
    ASSERT_EQ(system(("rm -rf " + root).c_str()), 0);
}

}  // namespace
