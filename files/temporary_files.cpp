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

// The sequence: its folder and the two parts of a name around the number.
struct Sequence {
    std::atomic<int> state{kFree};
    std::atomic<long> count{0};
    char folder[kPathMax];
    char head[kPathMax];  // folder/name_
    char ext[256];
};
Sequence sequence;

// "head" + number (five digits at least) + ext into `out`, without stdio.
void sequence_file(long number, char* out)
{
    char digits[24];
    int n = 0;
    for (long v = number; v > 0 || n < 5; v /= 10)
        digits[n++] = char('0' + v % 10);
    size_t at = std::strlen(sequence.head);
    std::memcpy(out, sequence.head, at);
    while (n > 0)
        out[at++] = digits[--n];
    std::memcpy(out + at, sequence.ext, std::strlen(sequence.ext) + 1);
}

void remove_and_exit(int signal_number)
{
    for (Slot& slot : slots)
        if (slot.state.load() == kReady)
            unlink(slot.path);
    if (sequence.state.load() == kReady) {
        // An encoder working on several pictures at once may be a few ahead.
        static char name[kPathMax + 300];
        const long last = sequence.count.load() + 64;
        for (long i = 1; i <= last; ++i) {
            sequence_file(i, name);
            unlink(name);
        }
        rmdir(sequence.folder);
    }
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

void temporary_sequence_add(const char* folder, const char* name, const char* ext)
{
    const size_t f = std::strlen(folder), n = std::strlen(name), e = std::strlen(ext);
    int expected = kFree;
    if (f + n + 2 >= kPathMax || e >= sizeof sequence.ext ||
        !sequence.state.compare_exchange_strong(expected, kFilling))
        return;
    std::memcpy(sequence.folder, folder, f + 1);
    std::memcpy(sequence.head, folder, f);
    sequence.head[f] = '/';
    std::memcpy(sequence.head + f + 1, name, n);
    sequence.head[f + 1 + n] = '_';
    sequence.head[f + 2 + n] = 0;
    std::memcpy(sequence.ext, ext, e + 1);
    sequence.count = 0;
    sequence.state.store(kReady);
}

void temporary_sequence_count(long count)
{
    sequence.count = count;
}

void temporary_sequence_remove()
{
    int expected = kReady;
    if (sequence.state.compare_exchange_strong(expected, kFilling))
        sequence.state.store(kFree);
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
