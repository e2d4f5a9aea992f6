#pragma once

#include <cstddef>
#include <cstdint>

namespace core {

// The walks of a frame over a big world's lists (root children, pending routes, the time-dependent
// nodes) reach one object per entry, each scattered on the heap: once the world outgrows the cache every
// visit waits for memory. Asking for the object a few entries ahead lets those waits overlap.
inline constexpr size_t kPrefetchDistance = 8;

// Asks for every cache line of the bytes from p on.
inline void PrefetchLines(const void* p, size_t bytes) {
    const char* start = static_cast<const char*>(p);
    for (size_t offset = 0; offset < bytes; offset += 64)
        __builtin_prefetch(start + offset);
    // The object need not start on a line: its last byte may lie one line further.
    if (bytes > 1)
        __builtin_prefetch(start + bytes - 1);
}

template <class Pointer> inline void PrefetchAhead(const Pointer* items, size_t count, size_t index, size_t bytes = 1) {
    if (index + kPrefetchDistance < count && items[index + kPrefetchDistance])
        PrefetchLines(&*items[index + kPrefetchDistance], bytes);
}

// Objects of one size made one after another lie side by side (nodes are allocated packed per size), so a
// walk over a big world's nodes in the order they were made meets the node kPrefetchDistance places on at
// this address. Where that is not so, or past the end of a block, a fetch is wasted and nothing else.
template <class T> inline void PrefetchFurther(const T& object) {
    const uintptr_t further = reinterpret_cast<uintptr_t>(&object) + kPrefetchDistance * sizeof(T);
    PrefetchLines(reinterpret_cast<const void*>(further), sizeof(T));
}

} // namespace core
