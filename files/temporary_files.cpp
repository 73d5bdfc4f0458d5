#include "files/temporary_files.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <initializer_list>

#include <unistd.h>

namespace {

// Fixed storage: the handler may neither allocate nor take a lock. A slot
// is free, being filled or ready; the handler reads ready slots only.
enum SlotState : int { kFree, kFilling, kReady };
constexpr int kSlots = 8;
constexpr size_t kPathMax = 4096;

struct Slot {
    std::atomic<int> state{kFree};
    char path[kPathMax];
};
Slot slots[kSlots];
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the states");

void remove_and_exit(int signal_number)
{
    for (Slot& slot : slots)
        if (slot.state.load() == kReady)
            unlink(slot.path);
    _exit(128 + signal_number);
}

}  // namespace

void temporary_file_add(const char* path)
{
    const size_t length = std::strlen(path);
    if (length >= kPathMax)
        return;
    for (Slot& slot : slots) {
        int expected = kFree;
        if (slot.state.compare_exchange_strong(expected, kFilling)) {
            std::memcpy(slot.path, path, length + 1);
            slot.state.store(kReady);
            return;
        }
    }
}

void temporary_file_remove(const char* path)
{
    for (Slot& slot : slots) {
        int expected = kReady;
        if (std::strcmp(slot.path, path) == 0 &&
            slot.state.compare_exchange_strong(expected, kFilling)) {
            slot.state.store(kFree);
            return;
        }
    }
}

void remove_temporary_files_on_signals()
{
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        if (sigaction(signal_number, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = remove_and_exit;
        sigemptyset(&action.sa_mask);
        // One handler at a time: a second signal waits until the first exits.
        sigaddset(&action.sa_mask, SIGINT);
        sigaddset(&action.sa_mask, SIGTERM);
        sigaddset(&action.sa_mask, SIGHUP);
        sigaction(signal_number, &action, nullptr);
    }
}
