#pragma once

#include <cstddef>

namespace core {

// The process's packed storage (PackedStorage) for nodes, routes and route lists. The sanitizer builds hand
// every block to the global allocator instead, so that a use after free still shows.
void* AllocatePacked(size_t bytes);
// bytes: what AllocatePacked was given.
void FreePacked(void* block, size_t bytes) noexcept;
// Bytes of the pages the process's packed storage holds (0 when blocks go to the global allocator).
size_t GetPackedBytesHeld();

} // namespace core
