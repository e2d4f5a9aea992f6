#include "java/JavaScriptEngines.h"

#include "core/abstract/ScriptSourceInterface.h"
#include "core/node/NodeBase.h"
#include "java/InternalJava.h"
#include "script/bindings/ScriptBrowserObjects.h"
#include "services/Registry.h"
#include "services/net/UrlInfo.h"

namespace core {

OScriptBase* JavaScriptEngineFactory::CreateEngine(NodeBase* scriptNode, const ScriptSource& source,
                                                   const std::vector<ScriptEngineField>& fields) {
    if (source.engine != ScriptSource::Java)
        return m_own.CreateEngine(scriptNode, source, fields);
    // Relative to the file of the scene that holds the Script, an Inline's own file included.
    std::string base = ScriptWorldBaseUrl(scriptNode);
    if (base.empty()) {
        const size_t slash = source.fileName.find_last_of('/');
        base = slash == std::string::npos ? std::string() : source.fileName.substr(0, slash + 1);
    }
    const UrlInfo info(source.text, base);
    bool allowRemote = false;
    if (m_registry)
        m_registry->GetSetting("config/java/allowRemoteCode", allowRemote);
    if (!info.IsLocal() && !allowRemote) {
        if (m_registry)
            m_registry->LogWarning("Java class '" + info.GetUrl() +
                                   "' is not on the local file system: remote Java code runs only when the setting "
                                   "config/java/allowRemoteCode allows it");
        return nullptr;
    }
    const std::string fragment = source.text.find('#') != std::string::npos
                                     ? source.text.substr(source.text.find('#'))
                                     : std::string();
    std::string resolved = info.IsLocal() && !info.GetLocalFile().empty() ? info.GetLocalFile() : info.GetUrl();
    if (!fragment.empty() && resolved.find('#') == std::string::npos)
        resolved += fragment;
    auto* engine = new InternalJava(scriptNode, m_registry);
    engine->SetUrl(source.text, resolved);
    return engine;
}

void RegisterJavaScriptEngines(Registry& registry) {
    registry.RegisterModule(kModuleScriptEngine,
                            [](Registry* r) -> ModuleBase* { return new JavaScriptEngineFactory(r); });
}

} // namespace core
