#include "core/abstract/BrowserEventListenerBase.h"

namespace core {

BrowserEventListenerBase::~BrowserEventListenerBase() = default;

} // namespace core
