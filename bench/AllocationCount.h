#pragma once

#include <cstdint>

namespace benchsupport {

// How many times the program has called operator new so far (every thread); the difference across a piece
// of work is what it allocated.
uint64_t AllocationCount();

} // namespace benchsupport
