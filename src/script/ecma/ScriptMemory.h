#pragma once

#include <cstddef>
#include <cstdint>

namespace core {

// The bytes the interpreter's values hold: their objects, texts and lists. A run's memory
// limit is taken against what this grew by since the run began, so no look at the whole heap is needed.
class ScriptMemory {
public:
    static int64_t InUse() { return s_bytes; }
    static void Took(size_t bytes) { s_bytes += static_cast<int64_t>(bytes); }
    static void Gave(size_t bytes) { s_bytes -= static_cast<int64_t>(bytes); }

private:
    // Counted at every allocation of a value, so a plain count: the interpreter runs on the main thread.
    static int64_t s_bytes;
};

} // namespace core
