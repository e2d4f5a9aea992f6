#pragma once

#include <cstdint>

namespace core {

class RootContext;

// The index, in the download manager's table of base URLs, of the root context's
// current base URL; 0 without a download manager, 0xFFFF when the table is full.
uint16_t TakeBaseUrlIndex(RootContext* rootContext);

} // namespace core
