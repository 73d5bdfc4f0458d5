/*
 * Hands every caller the same mutex.
 */
#include "media/console_lock.h"

std::mutex& console_lock()
{
    // Built on the first call, thread-safely since C++11.
    static std::mutex lock;
    return lock;
}
