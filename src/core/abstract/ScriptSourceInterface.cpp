#include "core/abstract/ScriptSourceInterface.h"

namespace core {

ScriptSourceInterface::~ScriptSourceInterface() = default;

} // namespace core
