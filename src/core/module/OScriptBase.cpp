#include "core/module/OScriptBase.h"

namespace core {

OScriptBase::~OScriptBase() = default;

} // namespace core
