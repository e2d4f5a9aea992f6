#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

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

// Hands out storage counted in ScriptMemory: the interpreter's lists take it, so that what they hold counts
// against a run's memory limit.
template <class T> struct CountedAllocator {
    using value_type = T;

    CountedAllocator() noexcept = default;
    template <class Other> CountedAllocator(const CountedAllocator<Other>&) noexcept {}

    T* allocate(size_t count) {
        ScriptMemory::Took(count * sizeof(T));
        return static_cast<T*>(::operator new(count * sizeof(T)));
    }
    void deallocate(T* values, size_t count) noexcept {
        ScriptMemory::Gave(count * sizeof(T));
        ::operator delete(values, count * sizeof(T));
    }
    friend bool operator==(const CountedAllocator&, const CountedAllocator&) noexcept { return true; }
};

} // namespace core
