#include "platform/StopSignals.h"

#include <csignal>

namespace platform {

namespace {

volatile std::sig_atomic_t g_stopRequested = 0;
struct sigaction g_previousInterrupt {};
struct sigaction g_previousTerminate {};
int g_guards = 0;

void OnStopSignal(int) {
    g_stopRequested = 1;
}

} // namespace

StopSignalGuard::StopSignalGuard() {
    if (g_guards++ > 0)
        return;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // A blocking call the signal interrupts goes on; the loop sees the flag at its next turn.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &g_previousInterrupt);
    sigaction(SIGTERM, &action, &g_previousTerminate);
}

StopSignalGuard::~StopSignalGuard() {
    if (--g_guards > 0)
        return;
    sigaction(SIGINT, &g_previousInterrupt, nullptr);
    sigaction(SIGTERM, &g_previousTerminate, nullptr);
}

bool TakeStopRequest() {
    if (!g_stopRequested)
        return false;
    g_stopRequested = 0;
    return true;
}

} // namespace platform
