#pragma once

#include <cstddef>
#include <functional>

namespace core {

// The native stack scripts run on. Deep recursion in a script needs far more stack than a thread has
// (a sanitizer build needs several times more per call), so the outermost entry into the interpreter
// runs on a stack of this thread's own, reserved large and touched only as deep as a script goes.
class ScriptStack {
public:
    // Runs `body` on the script stack; a call made while already on it runs in place. Exceptions thrown
    // by `body` reach the caller.
    static void Run(const std::function<void()>& body);
    // Bytes of native stack left below the caller, on whatever stack it runs.
    static size_t Left();
};

} // namespace core
