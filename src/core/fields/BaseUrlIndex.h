#pragma once

#include <cstdint>

namespace core {

class RootContext;

// The index, in the resource fetcher's table of base URLs, of the root context's
// current base URL; 0 without a fetcher, 0xFFFF when the table is full.
uint16_t TakeBaseUrlIndex(RootContext* rootContext);

} // namespace core
