#include "core/module/ScriptEngineFactory.h"

namespace core {

ScriptEngineFactory::~ScriptEngineFactory() = default;

} // namespace core
