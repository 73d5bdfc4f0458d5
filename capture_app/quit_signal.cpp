/*
 * Catches SIGTERM and keeps it as a flag to poll.
 */
#include "capture_app/quit_signal.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t received = 0;

void note(int)
{
    received = 1;
}

}  // namespace

void quit_signal_watch()
{
    struct sigaction action = {};
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    // Interrupted reads resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
}

bool quit_signal_received()
{
    return received != 0;
}
