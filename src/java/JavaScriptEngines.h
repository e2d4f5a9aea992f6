#pragma once

#include "script/bindings/ScriptEngines.h"

namespace core {

class Registry;

// Makes Java engines for Script nodes whose url names a Java class, and hands every other source to the
// program's own interpreter. Java code named by a world runs only from the local file system unless the
// setting "config/java/allowRemoteCode" is true.
class JavaScriptEngineFactory final : public ScriptEngineFactory {
public:
    explicit JavaScriptEngineFactory(Registry* registry) : m_registry(registry), m_own(registry) {}
    OScriptBase* CreateEngine(NodeBase* scriptNode, const ScriptSource& source,
                              const std::vector<ScriptEngineField>& fields) override;
    bool GetSourceFileUrl(const ScriptSource& source, std::string& url, std::string& baseUrl) const override {
        return m_own.GetSourceFileUrl(source, url, baseUrl);
    }

private:
    Registry* m_registry;
    OwnScriptEngineFactory m_own;
};

// Installs the factory; it must come before the interpreter's own (the first factory of a kind serves).
void RegisterJavaScriptEngines(Registry& registry);

} // namespace core
