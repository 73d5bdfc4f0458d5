#include "frames/memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr long long kMemoryMargin = 256LL << 20;

long long meminfo_available()
{
    std::FILE* f = std::fopen("/proc/meminfo", "r");
    if (f == nullptr)
        return -1;
    long long kib = -1;
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strncmp(line, "MemAvailable:", 13) == 0) {
            kib = std::strtoll(line + 13, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return kib < 0 ? -1 : kib * 1024;
}

// Room left under the process's address-space limit (ulimit -v), or -1.
long long address_space_room()
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return -1;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr)
        return -1;
    long long pages = -1;
    const int got = std::fscanf(f, "%lld", &pages);
    std::fclose(f);
    if (got != 1 || pages < 0)
        return -1;
    const long long used = pages * sysconf(_SC_PAGESIZE);
    const long long cap = static_cast<long long>(limit.rlim_cur);
    return cap > used ? cap - used : 0;
}

long long read_number(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr)
        return -1;
    long long value = -1;
    if (std::fscanf(f, "%lld", &value) != 1)
        value = -1;  // "max": no limit
    std::fclose(f);
    return value;
}

// Room left under the memory limits of the process's control group and of
// every group above it (a container's, a systemd slice's), or -1.
// Where the process's group is named and where the groups' files are:
// moved only by tests, to a made-up hierarchy.
std::string self_cgroup_file = "/proc/self/cgroup";
std::string cgroup_root = "/sys/fs/cgroup";

long long control_group_room()
{
    std::FILE* f = std::fopen(self_cgroup_file.c_str(), "r");
    if (f == nullptr)
        return -1;
    std::string group;
    char line[4096];
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (std::strncmp(line, "0::", 3) == 0) {
            group = line + 3;
            while (!group.empty() && (group.back() == '\n' || group.back() == '\r'))
                group.pop_back();
            break;
        }
    std::fclose(f);
    if (group.empty() || group[0] != '/')
        return -1;
    long long room = -1;
    for (;;) {
        const std::string dir = cgroup_root + (group == "/" ? std::string() : group);
        const long long max = read_number(dir + "/memory.max");
        const long long current = read_number(dir + "/memory.current");
        if (max >= 0 && current >= 0) {
            const long long here = max > current ? max - current : 0;
            room = room < 0 || here < room ? here : room;
        }
        if (group == "/")
            break;
        const std::string::size_type slash = group.rfind('/');
        group = slash == 0 ? "/" : group.substr(0, slash);
    }
    return room;
}

// The least of what the machine, the process's limit and its control
// groups still allow.
long long memory_room()
{
    long long room = meminfo_available();
    for (const long long other : {address_space_room(), control_group_room()})
        if (other >= 0 && (room < 0 || other < room))
            room = other;
    return room;
}

long long (*memory_probe)() = memory_room;

}  // namespace

void error(const char* message)
{
    std::fprintf(stderr, "ZIVO: fatal error: %s\n(exiting)\n", message);
    std::exit(1);
}

void* emalloc(int size)
{
    // A negative size comes from an overflowed width*height*3: treat it as
    // an impossible request rather than handing malloc a huge number.
    void* p = size >= 0 ? std::malloc(static_cast<std::size_t>(size)) : nullptr;
    if (p == nullptr && size != 0)
        error("(emalloc) can't alloc space");
    if (p == nullptr)
        p = std::malloc(1);  // malloc(0) may give null; callers never expect it
    if (p == nullptr)
        error("(emalloc) can't alloc space");
    return p;
}

void efree(void* ptr)
{
    std::free(ptr);
}

void memory_set_control_group_files(const char* self_cgroup, const char* root)
{
    self_cgroup_file = self_cgroup != nullptr ? self_cgroup : "/proc/self/cgroup";
    cgroup_root = root != nullptr ? root : "/sys/fs/cgroup";
}

long long memory_available()
{
    return memory_probe();
}

bool memory_allows(long long bytes)
{
    const long long available = memory_available();
    return available < 0 || available - bytes >= kMemoryMargin;
}

void memory_set_probe(long long (*probe)())
{
    memory_probe = probe != nullptr ? probe : memory_room;
}
