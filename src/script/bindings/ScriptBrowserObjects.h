#pragma once

#include <string>
#include <vector>

#include "script/ecma/ScriptObjectBase.h"

namespace core {

class NodeBase;
class Registry;

// The Browser object of a Script node: the browser's name, version and clock, printing, scene text made
// into nodes, and routes made and removed at run time.
class ScriptBrowserObject : public ScriptObjectBase {
public:
    // The node lives as long as the engine that holds this object.
    explicit ScriptBrowserObject(NodeBase* scriptNode) : m_node(scriptNode) {}

    int GetTypeCode() const override { return ScriptTypeCode::Browser; }
    std::string GetClassName() const override { return "Browser"; }
    std::string ToString() const override { return "[Browser]"; }
    bool HasMember(const std::string& name) const override;
    ScriptValue GetMember(ScriptInterpreter& interpreter, int code, const std::string& name) override;
    bool CanSetMember(const std::string& name) const override;
    void SetMember(ScriptInterpreter& interpreter, int code, const std::string& name,
                   const ScriptValue& value) override;
    bool HasMethod(const std::string& name) const override;
    ScriptValue CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                           const ScriptArguments& arguments) override;

    static constexpr const char* kName = "Kelvra Player (64-bit)";
    static constexpr const char* kVersion = "1.0";

private:
    ScriptValue _CreateFromUrl(ScriptInterpreter& interpreter, const ScriptArguments& arguments);
    // A scene object over a new root read from the text, X3D first when it starts with '<'.
    ScriptValue _CreateSceneFromString(ScriptInterpreter& interpreter, const ScriptArguments& arguments);
    // A scene object over a new root read from the URL before the call returns.
    ScriptValue _CreateSceneFromUrl(ScriptInterpreter& interpreter, const ScriptArguments& arguments);
    // The base URL of the Script node's world.
    std::string _WorldBaseUrl() const;
    // The current world's avatar's speed, in scene units per second.
    double _CurrentSpeed() const;
    ScriptValue _Route(ScriptInterpreter& interpreter, const ScriptArguments& arguments, bool add);
    // Asks for a world made of copies of the nodes; the frame makes it current after its event cascade.
    void _ReplaceWorld(ScriptInterpreter& interpreter, const ScriptArguments& arguments);
    Registry* _Registry() const;
    // The status-bar text.
    void _SetDescription(const std::string& text);
    ScriptValue _RenderingProperty(const std::string& name) const;
    // The first URL of a list (or the text), resolved against the world's base URL.
    std::string _ResolvedUrl(const ScriptValue& value) const;
    ScriptValue _LoadUrlString(const ScriptArguments& arguments);
    void _LoadUrl(ScriptInterpreter& interpreter, const ScriptArguments& arguments);

    NodeBase* m_node;
};

// X3DConstants: the numbers of field types, access types and load states.
class ScriptConstantsObject : public ScriptObjectBase {
public:
    int GetTypeCode() const override { return ScriptTypeCode::X3DConstants; }
    std::string GetClassName() const override { return "X3DConstants"; }
    std::string ToString() const override { return "[X3DConstants]"; }
    bool HasMember(const std::string& name) const override;
    ScriptValue GetMember(ScriptInterpreter& interpreter, int code, const std::string& name) override;
    bool HasMethod(const std::string&) const override { return false; }
};

// The nodes of scene text ("vrml" or "x3d") read for the Script node, as an MFNode value.
ScriptValue CreateScriptNodesFromText(ScriptInterpreter& interpreter, NodeBase* scriptNode,
                                      const std::string& text, const char* type);

// Gives a script of the node its Browser and X3DConstants.
void InstallScriptBrowserObjects(ScriptInterpreter& interpreter, NodeBase* scriptNode);

} // namespace core
