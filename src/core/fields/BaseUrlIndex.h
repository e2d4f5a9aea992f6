#pragma once

#include <cstdint>

namespace core {

class RootContext;

// The index, in the download manager's table of base URLs, of the root context's
// current base URL; 0 when the context cannot say.
uint16_t TakeBaseUrlIndex(RootContext* rootContext);

} // namespace core
