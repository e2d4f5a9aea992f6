#pragma once

#include "core/module/ScriptEngineFactory.h"

namespace core {

class Registry;

// Makes the engines of Script nodes: the program's own interpreter for the sources it runs (inline
// "javascript:", "vrmlscript:" and "ecmascript:" text and .js files) and V8 for the sources that choose it.
// Java sources give none.
class OwnScriptEngineFactory : public ScriptEngineFactory {
public:
    explicit OwnScriptEngineFactory(Registry* registry) : m_registry(registry) {}
    OScriptBase* CreateEngine(NodeBase* scriptNode, const ScriptSource& source,
                              const std::vector<ScriptEngineField>& fields) override;
    bool GetSourceFileUrl(const ScriptSource& source, std::string& url, std::string& baseUrl) const override;

private:
    Registry* m_registry;
};

// Installs the factory, and the script loader module the engine reads files with.
void RegisterScriptEngines(Registry& registry);

} // namespace core
