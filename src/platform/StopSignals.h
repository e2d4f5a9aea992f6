#pragma once

namespace platform {

// Ctrl+C (SIGINT) and SIGTERM ask the program to end as File > Exit does, instead of killing it: while the
// guard lives, both only raise a flag that the message loop takes. The handlers that were there before come
// back when it goes.
class StopSignalGuard {
public:
    StopSignalGuard();
    ~StopSignalGuard();
    StopSignalGuard(const StopSignalGuard&) = delete;
    StopSignalGuard& operator=(const StopSignalGuard&) = delete;
};

// True once per signal that arrived since the last call.
bool TakeStopRequest();

} // namespace platform
