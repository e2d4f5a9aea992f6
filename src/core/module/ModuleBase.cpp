#include "core/module/ModuleBase.h"

namespace core {

ModuleBase::~ModuleBase() = default;

} // namespace core
