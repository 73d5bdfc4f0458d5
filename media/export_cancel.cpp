/*
 * One atomic flag holds the request until it is cleared.
 */
#include "media/export_cancel.h"

#include <atomic>

namespace {
std::atomic<bool> cancelled{false};
// An atomic with an inner lock could deadlock a handler that interrupts its holder.
static_assert(std::atomic<bool>::is_always_lock_free, "set from signal handlers");
}  // namespace

void export_cancel_request()
{
    cancelled.store(true);
}

void export_cancel_clear()
{
    cancelled.store(false);
}

bool export_cancel_requested()
{
    return cancelled.load();
}
