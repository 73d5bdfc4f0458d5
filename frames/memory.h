// Allocation helpers of the frame store: an allocation never returns null,
// it ends the process with the fatal report instead.
#ifndef ZIVO_FRAMES_MEMORY_H
#define ZIVO_FRAMES_MEMORY_H

#include <cstddef>

// malloc that never returns null ("(emalloc) can't alloc space", status 1).
void* emalloc(int size);
// free that accepts null.
void efree(void* ptr);
// Fatal report: "ZIVO: fatal error: %s\n(exiting)\n" on stderr, exit status 1.
[[noreturn]] void error(const char* message);

// Bytes the process can still be given without swapping, the out-of-memory
// killer or a refused allocation: the least of the machine's MemAvailable,
// the room under the process's address-space limit and under its control
// groups' memory limits; -1 when none can be told.
long long memory_available();
// True when `bytes` more would still leave a safety margin (256 MiB) of
// available memory, or when the available memory cannot be told. Readers of
// untrusted files ask before keeping each picture, so that a file cannot
// make the process run out of memory and lose everything.
bool memory_allows(long long bytes);
// Replaces how available memory is measured (null: the limits above again).
void memory_set_probe(long long (*probe)());
// For tests: the file naming the process's control group (/proc/self/cgroup)
// and the root of the groups' files (/sys/fs/cgroup); null: those again.
void memory_set_control_group_files(const char* self_cgroup, const char* root);

#endif
