#include "platform/UStopSignals.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<int> CaughtSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void NoteStopSignal(int signal) {
    CaughtSignal.store(signal);
}

} // namespace

void CatchStopSignals() {
    struct sigaction action = {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    // Caught once: a run that does not stop can still be ended.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int StopSignal() {
    return CaughtSignal.load();
}
