#include "script/bindings/ScriptEngines.h"

#include <cstdint>
#include <memory>

#include "core/abstract/ScriptSourceInterface.h"
#include "core/fields/FieldCodes.h"
#include "core/module/ResourceFetcher.h"
#include "core/node/NodeBase.h"
#include "script/bindings/ScriptBrowserObjects.h"
#include "script/bindings/ScriptSystemObjects.h"
#include "script/ecma/ECMAScriptLoader.h"
#include "script/ecma/OScript.h"
#include "script/v8/V8ScriptEngine.h"
#include "services/Registry.h"
#include "services/net/UrlInfo.h"

namespace core {

namespace {

// The limits of every script; settings may lower or raise them within sane bounds.
ScriptLimits ScriptLimitsFromSettings(Registry* registry) {
    ScriptLimits limits;
    if (!registry)
        return limits;
    int depth = 0;
    if (registry->GetSetting("config/script/maxCallDepth", depth) && depth > 0 && depth <= 10000000)
        limits.maxCallDepth = depth;
    int milliseconds = 0;
    if (registry->GetSetting("config/script/maxRunMilliseconds", milliseconds) && milliseconds > 0)
        limits.maxRunSeconds = milliseconds / 1000.0;
    int megabytes = 0;
    if (registry->GetSetting("config/script/maxMemoryMegabytes", megabytes) && megabytes > 0)
        limits.maxMemoryBytes = int64_t(megabytes) << 20;
    return limits;
}

// Relative names are fetched against the folder of the scene that names them; a source made without
// one is read beside the file it came from.
std::string SourceBaseUrl(const ScriptSource& source) {
    if (!source.baseUrl.empty())
        return source.baseUrl;
    const size_t slash = source.fileName.find_last_of('/');
    return slash == std::string::npos ? std::string() : source.fileName.substr(0, slash + 1);
}

// How messages name a script file: by its address when it was downloaded, else by its path.
std::string ScriptFileName(const ScriptSource& source, const std::string& path) {
    const UrlInfo url(source.text, SourceBaseUrl(source));
    return url.IsLocal() ? path : UrlForMessages(url.GetUrl());
}

// The text of a V8 script and the name its messages give: inline text as it is, named by its scene; a
// file fetched against the scene's folder.
bool ReadV8ScriptText(Registry* registry, const ScriptSource& source, std::string& text, std::string& name) {
    if (source.isInline) {
        text = source.text;
        name = source.fileName;
        return true;
    }
    ResourceFetcher* fetcher = registry ? registry->GetResourceFetcher() : nullptr;
    bool ok = false;
    const std::string path = fetcher ? fetcher->GetFile(source.text, SourceBaseUrl(source), ok) : source.text;
    name = ScriptFileName(source, path);
    if (fetcher && !ok) {
        if (registry)
            registry->LogWarning("Could not open file '" + source.text + "'");
        return false;
    }
    // A compressed file may unpack without end; V8 takes no source text longer than this anyway.
    constexpr size_t kMaxV8ScriptBytes = size_t(512) << 20;
    return ECMAScriptLoader::ReadScriptFile(registry, path, name, kMaxV8ScriptBytes, text);
}

} // namespace

OScriptBase* OwnScriptEngineFactory::CreateEngine(NodeBase* scriptNode, const ScriptSource& source,
                                                  const std::vector<ScriptEngineField>& fields) {
    if (source.engine == ScriptSource::V8) {
        std::string text;
        std::string name;
        if (!ReadV8ScriptText(m_registry, source, text, name))
            return nullptr;
        return OpenV8ScriptEngine(m_registry, scriptNode, text, source.isInline && source.line > 0 ? source.line : 1,
                                    name, fields, V8ScriptLimitsFromSettings(m_registry));
    }
    if (source.engine != ScriptSource::OwnInterpreter)
        return nullptr;
    // Nothing counts references to the engine before the node takes it.
    std::unique_ptr<OScript> engine(new OScript(scriptNode,
                                                static_cast<uint32_t>(source.line > 0 ? source.line : 1),
                                                ScriptLimitsFromSettings(m_registry)));
    InstallScriptBrowserObjects(engine->GetInterpreter(), scriptNode);
    InstallScriptSystemObjects(engine->GetInterpreter(), scriptNode);
    const bool inputsHaveNoVariable =
        source.inputsHaveNoVariable && m_registry && m_registry->GetCompatibilityVersion() >= 3;
    for (const ScriptEngineField& field : fields) {
        if (inputsHaveNoVariable && field.access == AccessCode::InputOnly)
            continue;
        engine->DeclareField(field.name, field.access != AccessCode::InputOnly);
        // Outputs (and, in older worlds, inputs) start from their type's script default, not the field's value.
        const bool fromDefault = field.access == AccessCode::OutputOnly ||
                                 (field.access == AccessCode::InputOnly && m_registry &&
                                  m_registry->GetCompatibilityVersion() < 3);
        if (field.value && fromDefault)
            engine->SetFieldDefault(field.name, field.value->GetType());
        else if (field.value)
            engine->SetField(field.name, field.value, field.access, 0);
    }
    const std::string nodeName = scriptNode ? scriptNode->GetName() : std::string();
    bool loaded = false;
    if (source.isInline) {
        ECMAScriptLoader loader(m_registry);
        loaded = loader.LoadString(source.text, engine.get(), source.line, nodeName, source.fileName);
    } else {
        // Only the file is fetched; its text is parsed, never handed to anything that runs programs.
        ResourceFetcher* fetcher = m_registry ? m_registry->GetResourceFetcher() : nullptr;
        bool ok = false;
        const std::string path = fetcher ? fetcher->GetFile(source.text, SourceBaseUrl(source), ok) : source.text;
        ECMAScriptLoader loader(m_registry);
        engine->SetUrlLocation(static_cast<uint32_t>(source.line > 0 ? source.line : 1), source.fileName);
        if (fetcher && !ok) {
            if (m_registry)
                m_registry->LogWarning("Could not open file '" + source.text + "'");
        } else {
            loaded = loader.LoadFile(path, engine.get(), ScriptFileName(source, path)) != 0;
        }
    }
    if (!loaded || engine->IsFailed())
        return nullptr;
    return engine.release();
}

bool OwnScriptEngineFactory::GetSourceFileUrl(const ScriptSource& source, std::string& url,
                                              std::string& baseUrl) const {
    if (source.isInline || (source.engine != ScriptSource::V8 && source.engine != ScriptSource::OwnInterpreter))
        return false;
    url = source.text;
    baseUrl = SourceBaseUrl(source);
    return true;
}

void RegisterScriptEngines(Registry& registry) {
    RegisterScriptLoader(registry);
    registry.RegisterModule(kModuleScriptEngine,
                            [](Registry* r) -> ModuleBase* { return new OwnScriptEngineFactory(r); });
}

} // namespace core
