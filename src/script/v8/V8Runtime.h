#pragma once

#include <cstdint>

#include "services/net/DownloadTimeLimit.h"

namespace v8 {
class Isolate;
}

namespace core {

// Starts V8 once per process (ICU, the platform with its worker threads); V8 stays up until the process ends.
void StartV8();

// Stops the isolate's script when it runs past its time: a watchdog thread ends it from outside with
// TerminateExecution. Armed for one entry into the script; while a nested entry's guard is armed (a script
// whose call runs another's), the outer guard's clock stands still.
class V8RunGuard {
public:
    V8RunGuard(v8::Isolate* isolate, double seconds);
    ~V8RunGuard();
    V8RunGuard(const V8RunGuard&) = delete;
    V8RunGuard& operator=(const V8RunGuard&) = delete;

    // Disarms the guard; true when the watchdog had ended the script. A termination it asked for is
    // cancelled here, so the isolate can run again.
    bool Finish();

private:
    v8::Isolate* m_isolate;
    uint64_t m_token;
    // The watchdog cannot end a script that waits inside a call; the files it waits for share its time.
    DownloadTimeLimit m_downloads;
    bool m_finished = false;
    bool m_fired = false;
};

} // namespace core
