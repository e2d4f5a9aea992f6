#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/module/SPtr.h"
#include "script/ecma/ScriptObjectBase.h"
#include "script/ecma/ScriptObjects.h"

namespace core {

class Namespace;
class NodeBase;
class ProtoDefinition;
class RootNode;
class Route;

// Type codes of the scene-describing objects and of the arrays that hold them.
namespace ScriptSceneTypeCode {
enum : int {
    Scene = 55,
    Route = 56,
    RouteArray = 57,
    ProtoDeclaration = 58,
    ProtoDeclarationArray = 59,
    ExternProtoDeclarationArray = 61,
    FieldDefinition = 62,
    FieldDefinitionArray = 63,
    ComponentInfo = 64,
    ComponentInfoArray = 65,
    ProfileInfo = 66,
    ProfileInfoArray = 67,
};
} // namespace ScriptSceneTypeCode

// A list of scene objects that scripts see by its class name (RouteArray, ProfileInfoArray ...): elements by
// index and a length to read, written in brackets; it has no list methods and its length cannot be set.
class ScriptNamedArray : public ScriptArrayObject {
public:
    ScriptNamedArray(int typeCode, const char* className, ScriptValueList elements = {})
        : ScriptArrayObject(std::move(elements)), m_typeCode(typeCode), m_className(className) {}

    int GetTypeCode() const override { return m_typeCode; }
    std::string GetClassName() const override { return m_className; }
    ScriptObjectBase* CopyForChange() const override { return new ScriptNamedArray(*this); }
    std::string ToString() const override { return "[" + Join(", ") + "]"; }
    bool ToBoolean() const override { return GetElementCount() > 0; }
    bool CanSetMember(const std::string&) const override { return false; }
    void SetMember(ScriptInterpreter& interpreter, int code, const std::string& name,
                   const ScriptValue& value) override {
        ScriptObjectBase::SetMember(interpreter, code, name, value);
    }
    bool HasMethod(const std::string& name) const override { return name == "toString"; }
    ScriptValue CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                           const ScriptArguments& arguments) override {
        return ScriptObjectBase::CallMethod(interpreter, code, name, arguments);
    }

private:
    int m_typeCode;
    const char* m_className;
};

// The description of one field: its name, access type (8 initializeOnly ... 11 inputOutput) and type code.
class ScriptFieldDefinitionObject : public ScriptObjectBase {
public:
    ScriptFieldDefinitionObject(std::string name, int accessType, int dataType)
        : m_name(std::move(name)), m_accessType(accessType), m_dataType(dataType) {}

    int GetTypeCode() const override { return ScriptSceneTypeCode::FieldDefinition; }
    std::string GetClassName() const override { return "X3DFieldDefinition"; }
    std::string ToString() const override { return "[X3DFieldDefinition]"; }
    bool HasMember(const std::string& name) const override;
    ScriptValue GetMember(ScriptInterpreter& interpreter, int code, const std::string& name) override;

    // The access type scripts see for a field table's access code (0 to 3).
    static int AccessTypeOf(int accessCode) { return accessCode >= 0 && accessCode <= 3 ? accessCode + 8 : 8; }

private:
    std::string m_name;
    int m_accessType;
    int m_dataType;
};

// A profile or a component: name, level, title and provider address, copied when made.
class ScriptProfileComponentObject : public ScriptObjectBase {
public:
    ScriptProfileComponentObject(bool profile, std::string name, int32_t level, std::string title,
                                 std::string providerUrl)
        : m_profile(profile), m_name(std::move(name)), m_level(level), m_title(std::move(title)),
          m_providerUrl(std::move(providerUrl)) {}

    int GetTypeCode() const override {
        return m_profile ? ScriptSceneTypeCode::ProfileInfo : ScriptSceneTypeCode::ComponentInfo;
    }
    std::string GetClassName() const override { return m_profile ? "ProfileInfo" : "ComponentInfo"; }
    std::string ToString() const override { return m_profile ? "[ProfileInfo]" : "[ComponentInfo]"; }
    bool HasMember(const std::string& name) const override;
    ScriptValue GetMember(ScriptInterpreter& interpreter, int code, const std::string& name) override;

private:
    bool m_profile;
    std::string m_name;
    int32_t m_level;
    std::string m_title;
    std::string m_providerUrl;
};

// Browser.supportedProfiles, Browser.supportedComponents and a profile's components.
ScriptValue MakeScriptProfileInfoArray();
ScriptValue MakeScriptComponentInfoArray();
ScriptValue MakeScriptProfileComponentArray(const std::string& profileName);

// One route of the scene, owned by nobody here: the route's liveness tells whether it still exists, and a
// live one is looked up among the routes of the scene that holds it (the Script node's scopes, or an Inline or
// prototype instance the handle keeps), so a handle whose route was deleted or unlisted answers null instead
// of reaching freed memory.
class ScriptRouteHandle {
public:
    ScriptRouteHandle(NodeBase* scriptNode, Route* route);
    ~ScriptRouteHandle();

    // The route while it still exists, else null.
    Route* GetLiveRoute() const;
    NodeBase* GetScriptNode() const { return m_scriptNode; }
    // The script went on in another Script node.
    void SetScriptNode(NodeBase* scriptNode) {
        if (scriptNode == m_scriptNode)
            return;
        m_scriptNode = scriptNode;
        m_known = false;
    }

private:
    NodeBase* m_scriptNode;
    // Followed only while m_alive says the route exists.
    Route* m_route;
    std::shared_ptr<const bool> m_alive;
    NodeBase* m_source;
    NodeBase* m_destination;
    uint16_t m_sourceIndex;
    uint16_t m_destinationIndex;
    // The Inline or prototype instance whose scene holds the route, when the Script node's scopes do not.
    SPtr<NodeBase> m_scene;
    // Whether the route was found listed, at that count of route vector changes: while no vector changes,
    // the answer stands.
    mutable bool m_known = false;
    mutable bool m_listed = false;
    mutable uint64_t m_listedAt = 0;
};

// One route of the scene, as a script value; a value whose route was deleted answers undefined.
class ScriptRouteObject : public ScriptObjectBase {
public:
    ScriptRouteObject(NodeBase* scriptNode, Route* route) : m_handle(scriptNode, route) {}

    int GetTypeCode() const override { return ScriptSceneTypeCode::Route; }
    std::string GetClassName() const override { return "Route"; }
    std::string ToString() const override { return "[Route]"; }
    ScriptValue DeepCopy(int depth) const override;
    bool HasMember(const std::string& name) const override;
    ScriptValue GetMember(ScriptInterpreter& interpreter, int code, const std::string& name) override;

    // The route while it still exists, else null.
    Route* GetLiveRoute() const { return m_handle.GetLiveRoute(); }

private:
    ScriptRouteHandle m_handle;
};

// A PROTO or EXTERNPROTO declaration; the value keeps the declaration alive.
class ScriptProtoDeclarationObject : public ScriptObjectBase {
public:
    ScriptProtoDeclarationObject(NodeBase* scriptNode, ProtoDefinition* declaration);
    ~ScriptProtoDeclarationObject() override;

    int GetTypeCode() const override { return ScriptSceneTypeCode::ProtoDeclaration; }
    std::string GetClassName() const override { return "ProtoDeclaration"; }
    std::string ToString() const override { return "[ProtoDeclaration]"; }
    ScriptValue DeepCopy(int depth) const override;
    bool HasMember(const std::string& name) const override;
    ScriptValue GetMember(ScriptInterpreter& interpreter, int code, const std::string& name) override;
    bool HasMethod(const std::string& name) const override;
    ScriptValue CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                           const ScriptArguments& arguments) override;

private:
    NodeBase* m_scriptNode;
    SPtr<ProtoDefinition> m_declaration;
    bool m_extern;
};

// The scene that holds a Script node (Browser.currentScene): its file information, root nodes,
// declarations, routes and DEF names, read live on every access; edits take effect at once.
class ScriptSceneObject : public ScriptObjectBase {
public:
    // The Script node outlives the engine that holds this object; the scene is found through it on every
    // access, so the object never keeps the scene (and with it the script) alive.
    explicit ScriptSceneObject(NodeBase* scriptNode) : m_scriptNode(scriptNode) {}
    // A scene the script made (from text or a URL): the object keeps its root alive, and with it the scene.
    ScriptSceneObject(NodeBase* scriptNode, RootNode* root);
    ~ScriptSceneObject() override;

    int GetTypeCode() const override { return ScriptSceneTypeCode::Scene; }
    std::string GetClassName() const override { return "X3DScene"; }
    std::string ToString() const override { return "[X3DScene]"; }
    ScriptValue DeepCopy(int depth) const override;
    bool HasMember(const std::string& name) const override;
    ScriptValue GetMember(ScriptInterpreter& interpreter, int code, const std::string& name) override;
    bool GetMemberElement(ScriptInterpreter& interpreter, int code, const std::string& name, int64_t index,
                          ScriptValue& element) override;
    bool GetMemberLength(ScriptInterpreter& interpreter, int code, const std::string& name, int64_t& length) override;
    void SetMember(ScriptInterpreter& interpreter, int code, const std::string& name,
                   const ScriptValue& value) override;
    bool HasMethod(const std::string& name) const override;
    ScriptValue CallMethod(ScriptInterpreter& interpreter, int code, const std::string& name,
                           const ScriptArguments& arguments) override;

private:
    NodeBase* _SceneNode() const;
    Namespace* _Namespace() const;
    ScriptValue _AddRoute(ScriptInterpreter& interpreter, const ScriptArguments& arguments);

    NodeBase* m_scriptNode;
    SPtr<NodeBase> m_root;
};

// A new node of the type whose table carries exactly this name, made in the Script node's contexts and
// held by nobody but the caller (no parent); null for an unknown name.
SPtr<NodeBase> CreateParentlessNode(NodeBase* scriptNode, const std::string& typeName);
// A new instance of the PROTO of that name as seen from `owner`'s namespaces, parentless; null for none.
SPtr<NodeBase> CreateParentlessProto(NodeBase* owner, const std::string& protoName);
// The scene a Script node's script sees as its own: its execution context (an Inline, a prototype instance)
// or its root context; null for a node outside any scene.
NodeBase* ScriptCurrentSceneNode(NodeBase* scriptNode);
// The URL of the world shown, whatever scene asks; the scene's own top root when nothing is shown.
std::string ScriptShownWorldUrl(NodeBase* scriptNode, NodeBase* scene);
// The node a top-level scene imported under the local name from one of its Inlines, else null.
NodeBase* ScriptImportedNode(Namespace* space, const std::string& localName);

} // namespace core
