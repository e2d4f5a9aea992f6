#pragma once

#include <string>
#include <vector>

#include "core/module/SPtr.h"
#include "script/ecma/ScriptObjectBase.h"

namespace core {

class NodeBase;
class Registry;
class RootNode;

// The Browser object of a Script node: the browser's name, version and frame rate, printing, scene text made
// into nodes, and routes made and removed at run time.
class ScriptBrowserObject : public ScriptObjectBase {
public:
    // The node lives as long as the engine that holds this object.
    explicit ScriptBrowserObject(NodeBase* scriptNode) : m_node(scriptNode) {}

    int GetTypeCode() const override { return ScriptTypeCode::Browser; }
    std::string GetClassName() const override { return "Browser"; }
    std::string ToString() const override { return "[Browser]"; }
    ScriptValue DeepCopy(int depth) const override;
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
    ScriptValue _CreateFromUrl(const ScriptArguments& arguments);
    // A scene object over a new root read from the text, X3D first when it starts with '<'.
    ScriptValue _CreateSceneFromString(const ScriptArguments& arguments);
    // A scene object over a new root read from the URL before the call returns.
    ScriptValue _CreateSceneFromUrl(ScriptInterpreter& interpreter, const ScriptArguments& arguments);
    ScriptValue _Route(ScriptInterpreter& interpreter, const ScriptArguments& arguments, bool add);
    void _ReplaceWorld(ScriptInterpreter& interpreter, const ScriptArguments& arguments);
    // The strings of an MFString value, or null for any other value.
    static const ScriptValueList* _Strings(const ScriptValue& value);
    // The first URL of an MFString ("undefined" for an empty one), or the value's text.
    static std::string _UrlText(const ScriptValue& value);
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
};

// The nodes of scene text ("vrml" or "x3d") read for the Script node, as an MFNode value; with orX3D, text
// that does not read as VRML is read again as X3D.
ScriptValue CreateScriptNodesFromText(ScriptInterpreter& interpreter, NodeBase* scriptNode,
                                      const std::string& text, const char* type, bool orX3D = false);

// The browser services both script engines offer, with one safety policy.
// The text a loadURL parameter list names as its target: the value of the last "target=" parameter (its
// key in any letter case unless exactKey).
std::string ScriptUrlTarget(const std::vector<std::string>& parameters, bool exactKey);
// The URL resolved against the base URL of the Script node's world; a "javascript:" URL stays as it is.
std::string ResolveScriptUrl(NodeBase* scriptNode, const std::string& url);
// loadURL: "#name" binds the bindable node of that DEF name; the target "_self" or "standalone" loads the URL
// as the new world at the next frame; any other target hands web and mail addresses to the system's browser.
// Answers the warning for an address that is refused, else the empty text.
// How a "#name" URL binds its node: as by its set_bind event, or by a bind request that climbs from the
// Script node's parents, so the scene or layer that holds the script takes it.
enum class ScriptBindRequest { AsSetBind, FromScriptParents };
std::string OpenScriptUrl(NodeBase* scriptNode, const std::string& url, const std::string& target,
                          ScriptBindRequest bindRequest = ScriptBindRequest::AsSetBind);
// loadURLString: the body of a web document (http and https only) when the server answers 200, else "".
std::string FetchScriptUrlText(NodeBase* scriptNode, const std::string& url);
// replaceWorld: asks for a world made of copies of the nodes (and of the routes among them); the frame
// makes it current after its event cascade. False when there is no scene manager.
bool ReplaceWorldWithCopies(NodeBase* scriptNode, const std::vector<NodeBase*>& nodes);
// The current world's avatar's speed, in scene units per second.
double ScriptCurrentSpeed(NodeBase* scriptNode);
// createX3DFromString: a new root read from the text, X3D first when it starts with '<'; `read` tells
// whether a reader took it.
SPtr<RootNode> ReadSceneForScript(NodeBase* scriptNode, const std::string& text, bool& read);
// createX3DFromURL: a new root read from the URL before the call returns; empty when the URL does not load,
// and empty with a warning when its scheme is refused.
SPtr<RootNode> LoadSceneForScript(NodeBase* scriptNode, const std::string& url, std::string& warning);
// createVrmlFromURL: the nodes read from the URL, delivered to the node's MFNode input field of that exact
// name. A file that must still be downloaded is delivered in the frame that finds it here.
void LoadNodesForScript(NodeBase* scriptNode, const std::string& url, NodeBase* node, const std::string& eventName);
// Whether Browser.createX3DFromURL may read the URL (web documents and files).
bool IsSceneUrlReadable(NodeBase* scriptNode, const std::string& url);
// getRenderingProperty: the named property's text, "unknown property" for other names; a number that is no
// count is written by the script engine's own number text.
std::string RenderingPropertyText(NodeBase* scriptNode, const std::string& name,
                                  std::string (*numberText)(double) = &ScriptNumberText);
// The browser's name and version text as the application set them (the built-in texts before it has).
std::string ScriptBrowserName(NodeBase* scriptNode);
std::string ScriptBrowserVersion(NodeBase* scriptNode);
// The status-bar text of Browser.description.
std::string ScriptDescription(NodeBase* scriptNode);
void SetScriptDescription(NodeBase* scriptNode, const std::string& text);
// The base URL of the Script node's world.
std::string ScriptWorldBaseUrl(NodeBase* scriptNode);

// Gives a script of the node its Browser and X3DConstants.
void InstallScriptBrowserObjects(ScriptInterpreter& interpreter, NodeBase* scriptNode);

} // namespace core
