#include "core/module/RefCounterBase.h"

namespace core {

// Out of line so the virtual table lives in the engine library.
RefCounterBase::~RefCounterBase() = default;

} // namespace core
