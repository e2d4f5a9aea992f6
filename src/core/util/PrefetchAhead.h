#pragma once

#include <cstddef>

namespace core {

// The walks of a frame over a big world's lists (root children, pending routes, the time-dependent
// nodes) reach one object per entry, each scattered on the heap: once the world outgrows the cache every
// visit waits for memory. Asking for the object a few entries ahead lets those waits overlap.
inline constexpr size_t kPrefetchDistance = 8;

template <class Pointer> inline void PrefetchAhead(const Pointer* items, size_t count, size_t index) {
    if (index + kPrefetchDistance < count && items[index + kPrefetchDistance])
        __builtin_prefetch(&*items[index + kPrefetchDistance]);
}

} // namespace core
