#include "core/module/PluginBase.h"

namespace core {

PluginBase::~PluginBase() = default;

} // namespace core
