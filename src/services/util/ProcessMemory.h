#pragma once

#include <cstddef>

namespace core {

// The address space the process has mapped now, in bytes.
size_t MappedBytes();

// The memory the process may still come to hold, in bytes: the least of the machine's memory, the limit of
// its control group and the room its address-space limit leaves above what it has mapped.
size_t ObtainableMemoryBytes();

} // namespace core
