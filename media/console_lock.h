// One lock for texts written to the console by more than one thread (a
// converter reads and writes at once), so that each block of lines comes
// out whole instead of cut into another's.
#ifndef ZIVO_MEDIA_CONSOLE_LOCK_H
#define ZIVO_MEDIA_CONSOLE_LOCK_H

#include <mutex>

std::mutex& console_lock();

#endif
