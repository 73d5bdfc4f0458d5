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

#endif
