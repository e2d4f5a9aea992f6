#pragma once

#include <string>
#include <vector>

namespace core {

class NodeBase;
class NodeField;
class OScriptBase;
struct ScriptSource;

// A field the scene declared on a Script node: the script sees it as a variable holding its value.
struct ScriptEngineField {
    std::string name;
    int access = 0;
    const NodeField* value = nullptr;
};

// Makes the engines of Script nodes. The scene graph cannot see the interpreters: the script layer
// installs a factory with the browser context and the Script node asks it for each source it tries.
class ScriptEngineFactory {
public:
    virtual ~ScriptEngineFactory();
    // A new engine for the node with the source loaded and its top level run, owned by the caller; null
    // when the source gives no engine (an engine kind not built, a file that cannot be read, a syntax
    // error). The fields hold their values before the top level runs.
    virtual OScriptBase* CreateEngine(NodeBase* scriptNode, const ScriptSource& source,
                                      const std::vector<ScriptEngineField>& fields) = 0;
};

} // namespace core
