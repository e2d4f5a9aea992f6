#pragma once

#include <cstddef>
#include <cstdint>

namespace core {

// The bytes the interpreter's values hold on this thread: their objects, texts and lists. A run's memory
// limit is taken against what this grew by since the run began, so no look at the whole heap is needed.
class ScriptMemory {
public:
    static int64_t InUse() { return t_bytes; }
    static void Took(size_t bytes) { t_bytes += static_cast<int64_t>(bytes); }
    static void Gave(size_t bytes) { t_bytes -= static_cast<int64_t>(bytes); }

private:
    // Counted at every allocation of a value: the initial model makes it a plain register-relative add.
    __attribute__((tls_model("initial-exec"))) static thread_local int64_t t_bytes;
};

} // namespace core
