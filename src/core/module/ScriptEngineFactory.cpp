#include "core/module/ScriptEngineFactory.h"

namespace core {

ScriptEngineFactory::~ScriptEngineFactory() = default;

bool ScriptEngineFactory::GetSourceFileUrl(const ScriptSource&, std::string&, std::string&) const {
    return false;
}

} // namespace core
