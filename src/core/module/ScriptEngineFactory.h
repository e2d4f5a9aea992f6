#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/module/ModuleBase.h"

namespace core {

class NodeBase;
class NodeField;
class OScriptBase;
struct ScriptSource;

// A field the scene declared on a Script node: the script sees it as a variable holding its value.
struct ScriptEngineField {
    std::string name;
    int access = 0;
    // Null for a field that holds no value (an output the script has not written yet).
    const NodeField* value = nullptr;
    // The field's type code; the code that marks no type when only the value tells it.
    int typeCode = 63;
};

// The module kind under which the script layer registers its engine factory: the bit after the last
// kind of ModuleKind (a kind shared with another module hands the Script node the wrong factory).
inline constexpr uint32_t kModuleScriptEngine = 4096;

// Makes the engines of Script nodes. The scene graph cannot see the interpreters: the script layer
// registers a factory module of kind kModuleScriptEngine and the Script node asks one for each source
// it tries.
class ScriptEngineFactory : public ModuleBase {
public:
    ~ScriptEngineFactory() override;
    // A new engine for the node with the source loaded and its top level run, owned by the caller; null
    // when the source gives no engine (an engine kind not built, a file that cannot be read, a syntax
    // error). The fields hold their values before the top level runs.
    virtual OScriptBase* CreateEngine(NodeBase* scriptNode, const ScriptSource& source,
                                      const std::vector<ScriptEngineField>& fields) = 0;
    // The address CreateEngine fetches the source's file from and the base it is resolved against; false
    // for a source it reads no file for (text in the scene, a kind of engine it does not make).
    virtual bool GetSourceFileUrl(const ScriptSource& source, std::string& url, std::string& baseUrl) const;
};

} // namespace core
