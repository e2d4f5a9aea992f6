#include "script/bindings/ScriptSceneObjects.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/MFURL.h"
#include "core/module/BrowserContext.h"
#include "core/module/ModelFileInfo.h"
#include "core/names/ExportImportList.h"
#include "core/names/Namespace.h"
#include "core/names/NodeIdMap.h"
#include "core/names/ProtoList.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/SFNodeDataType.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeCategories.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeFactoryBase.h"
#include "core/nodetable/NodeTable.h"
#include "core/profiles/ProviderUrl.h"
#include "core/profiles/SupportedProfiles.h"
#include "core/proto/Proto.h"
#include "core/proto/ProtoDefinition.h"
#include "core/routes/CreateRoute.h"
#include "core/routes/Route.h"
#include "core/routes/RouteVector.h"
#include "core/scene/RootContext.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
#include "script/bindings/ScriptFieldObjects.h"
#include "script/ecma/ScriptInterpreter.h"

namespace core {

namespace {

template <size_t N> bool SceneNameListed(const char* const (&list)[N], const std::string& name) {
    for (const char* entry : list)
        if (name == entry)
            return true;
    return false;
}

const char* const kSceneMembers[] = {"specificationVersion", "encoding", "profile",   "components", "worldURL",
                                     "rootNodes",            "protos",   "externprotos", "routes"};
const char* const kSceneMethods[] = {"addRoute",           "deleteRoute",        "createNode",
                                     "createProto",        "getImportedNode",    "updateImportedNode",
                                     "removeImportedNode", "getNamedNode",       "updateNamedNode",
                                     "removeNamedNode",    "setMetaData",        "getMetaData",
                                     "getExportedNode",    "updateExportedNode", "removeExportedNode"};

// A node value held for the Script node whose script asked for it.
ScriptValue SceneNodeValue(NodeBase* node, NodeBase* scriptNode) {
    return node ? ScriptValue::Object(new ScriptNodeObject(node, scriptNode)) : ScriptValue::Null();
}

NodeBase* SceneNodeOf(const ScriptValue& value) {
    auto* object = dynamic_cast<ScriptNodeObject*>(value.GetObject());
    return object ? object->GetNode() : nullptr;
}

std::string SceneFieldName(NodeBase* node, uint16_t index) {
    const NodeData* data = node ? node->GetNodeData() : nullptr;
    const FieldData* entry = data ? data->GetEntry(index) : nullptr;
    return entry ? entry->GetName() : std::string();
}

ScriptValue SceneComponentValue(const std::string& name, int32_t level, const std::string& title,
                                const std::string& providerUrl) {
    return ScriptValue::Object(new ScriptProfileComponentObject(false, name, level, title, providerUrl));
}

ScriptValue SceneComponentArray(const std::vector<ComponentInfo>& components) {
    ScriptValueList elements;
    elements.reserve(components.size());
    for (const ComponentInfo& info : components)
        elements.push_back(
            SceneComponentValue(info.GetName(), info.GetLevel(), info.GetTitle(), info.GetProviderUrl()));
    return ScriptValue::Object(new ScriptNamedArray(ScriptSceneTypeCode::ComponentInfoArray,
                                                    "ComponentInfoArray", std::move(elements)));
}

// A node made in a temporary field of `owner`, which lends it the owner's contexts, then let go of the
// field: the caller holds the only reference and the node has no parent.
template <class Make> SPtr<NodeBase> SceneParentlessNode(NodeBase* owner, Make make) {
    if (!owner)
        return SPtr<NodeBase>();
    SFNodeDataType<NodeCategoryAnyNode> holder(owner);
    SPtr<NodeBase> node(make(holder));
    if (node)
        node->RemoveParent(&holder);
    return node;
}

ScriptValue SceneNodeOrUndefined(const SPtr<NodeBase>& node, NodeBase* scriptNode) {
    return node ? SceneNodeValue(node.Get(), scriptNode) : ScriptValue();
}

} // namespace

// --- Field definitions, profiles and components ---

bool ScriptFieldDefinitionObject::HasMember(const std::string& name) const {
    return name == "name" || name == "accessType" || name == "dataType";
}

ScriptValue ScriptFieldDefinitionObject::GetMember(ScriptInterpreter& interpreter, int, const std::string& name) {
    if (name == "name")
        return ScriptValue::String(m_name);
    if (name == "accessType")
        return ScriptValue::Integer(m_accessType);
    if (name == "dataType")
        return ScriptValue::Integer(m_dataType);
    interpreter.Warning("FieldDefinition does not have a member called " + name);
    return ScriptValue();
}

bool ScriptProfileComponentObject::HasMember(const std::string& name) const {
    return name == "name" || name == "level" || name == "Title" || name == "providerUrl" ||
           (m_profile && name == "components");
}

ScriptValue ScriptProfileComponentObject::GetMember(ScriptInterpreter& interpreter, int, const std::string& name) {
    if (name == "name")
        return ScriptValue::String(m_name);
    if (name == "level")
        return ScriptValue::Integer(m_level);
    if (name == "Title")
        return ScriptValue::String(m_title);
    if (name == "providerUrl")
        return ScriptValue::String(m_providerUrl);
    if (m_profile && name == "components")
        return MakeScriptProfileComponentArray(m_name);
    interpreter.Warning(GetClassName() + " does not have a member called " + name);
    return ScriptValue();
}

ScriptValue MakeScriptProfileInfoArray() {
    ScriptValueList elements;
    for (const ProfileInfo& info : GetSupportedProfiles())
        elements.push_back(ScriptValue::Object(new ScriptProfileComponentObject(
            true, info.GetName(), info.GetLevel(), info.GetTitle(), info.GetProviderUrl())));
    return ScriptValue::Object(
        new ScriptNamedArray(ScriptSceneTypeCode::ProfileInfoArray, "ProfileInfoArray", std::move(elements)));
}

ScriptValue MakeScriptComponentInfoArray() {
    return SceneComponentArray(GetSupportedComponents());
}

ScriptValue MakeScriptProfileComponentArray(const std::string& profileName) {
    return SceneComponentArray(GetProfileComponents(profileName));
}

// --- Routes ---

namespace {

// Whether one of the Script node's scopes lists the route, which must be alive: each scope answers at once.
bool LiveRouteReachable(NodeBase* scriptNode, const Route* route) {
    if (!scriptNode || !route)
        return false;
    NodeBase* context = scriptNode->GetExecutionContext(false);
    Namespace* space = context ? context->GetNamespace(false) : scriptNode->GetNamespace(false);
    // A world's outermost scope names itself as the one around it.
    for (int depth = 0; space && depth < 10000; ++depth) {
        if (space->GetRouteVector().Holds(route))
            return true;
        Namespace* outer = space->GetEnclosingNamespace();
        if (outer == space)
            return false;
        space = outer;
    }
    return false;
}

} // namespace

ScriptRouteHandle::ScriptRouteHandle(NodeBase* scriptNode, Route* route)
    : m_scriptNode(scriptNode), m_route(route), m_alive(route ? route->GetLiveness() : nullptr),
      m_source(route ? route->GetSourceNode() : nullptr),
      m_destination(route ? route->GetDestinationNode() : nullptr),
      m_sourceIndex(route ? route->GetSourceIndex() : kNoFieldIndex),
      m_destinationIndex(route ? route->GetDestinationIndex() : kNoFieldIndex) {
    // A route between nodes of an Inline or a prototype instance belongs to that scene, which the Script
    // node's scopes do not reach: the value keeps that scene, so the route is found there while it lives.
    // Where the route is listed is asked again only once some route vector has changed since.
    m_listedAt = RouteVector::Changes();
    m_known = true;
    if (!route)
        return;
    m_listed = LiveRouteReachable(scriptNode, route);
    if (m_listed)
        return;
    for (NodeBase* end : {m_source, m_destination}) {
        NodeBase* scene = end ? end->GetExecutionContext(false) : nullptr;
        if (scene && scene->GetNamespace(false) == route->GetRegisteredNamespace()) {
            m_scene = scene;
            const Namespace* space = scene->GetNamespace(false);
            m_listed = space && space->GetRouteVector().Holds(route);
            return;
        }
    }
}

ScriptRouteHandle::~ScriptRouteHandle() = default;

Route* ScriptRouteHandle::GetLiveRoute() const {
    if (!m_alive || !*m_alive)
        return nullptr;
    // Each scope answers at once for a live route.
    const uint64_t changes = RouteVector::Changes();
    if (!m_known || changes != m_listedAt) {
        const Namespace* space = m_scene ? m_scene->GetNamespace(false) : nullptr;
        m_listed = m_scene ? space && space->GetRouteVector().Holds(m_route) : LiveRouteReachable(m_scriptNode, m_route);
        m_listedAt = changes;
        m_known = true;
    }
    if (!m_listed)
        return nullptr;
    // A route given other ends since is not the one the handle was made for.
    if (m_route->GetSourceNode() != m_source || m_route->GetDestinationNode() != m_destination ||
        m_route->GetSourceIndex() != m_sourceIndex || m_route->GetDestinationIndex() != m_destinationIndex)
        return nullptr;
    return m_route;
}

ScriptValue ScriptRouteObject::DeepCopy(int) const {
    return ScriptHostCopyForOwner(*this, m_handle.GetScriptNode(),
                                  [](ScriptRouteObject& copy, NodeBase* owner) { copy.m_handle.SetScriptNode(owner); });
}

bool ScriptRouteObject::HasMember(const std::string& name) const {
    return name == "sourceNode" || name == "sourceField" || name == "destinationNode" ||
           name == "destinationField";
}

ScriptValue ScriptRouteObject::GetMember(ScriptInterpreter& interpreter, int code, const std::string& name) {
    if (!HasMember(name))
        return ScriptObjectBase::GetMember(interpreter, code, name);
    // A deleted route has no ends any more.
    Route* route = GetLiveRoute();
    if (!route)
        return ScriptValue();
    if (name == "sourceNode")
        return SceneNodeValue(route->GetSourceNode(), m_handle.GetScriptNode());
    if (name == "destinationNode")
        return SceneNodeValue(route->GetDestinationNode(), m_handle.GetScriptNode());
    if (name == "sourceField")
        return ScriptValue::String(SceneFieldName(route->GetSourceNode(), route->GetSourceIndex()));
    return ScriptValue::String(SceneFieldName(route->GetDestinationNode(), route->GetDestinationIndex()));
}

// --- PROTO declarations ---

ScriptProtoDeclarationObject::ScriptProtoDeclarationObject(NodeBase* scriptNode, ProtoDefinition* declaration)
    : m_scriptNode(scriptNode), m_declaration(declaration),
      m_extern(declaration && declaration->IsExternProto()) {}

ScriptProtoDeclarationObject::~ScriptProtoDeclarationObject() = default;

ScriptValue ScriptProtoDeclarationObject::DeepCopy(int) const {
    return ScriptHostCopyForOwner(*this, m_scriptNode,
                                  [](ScriptProtoDeclarationObject& copy, NodeBase* owner) { copy.m_scriptNode = owner; });
}

bool ScriptProtoDeclarationObject::HasMember(const std::string& name) const {
    return name == "name" || name == "fields" || name == "isExternProto" ||
           (m_extern && (name == "urls" || name == "loadState"));
}

ScriptValue ScriptProtoDeclarationObject::GetMember(ScriptInterpreter& interpreter, int, const std::string& name) {
    ProtoDefinition* declaration = m_declaration.Get();
    if (name == "name")
        return ScriptValue::String(declaration ? declaration->GetName() : std::string());
    if (name == "isExternProto")
        return ScriptValue::Boolean(m_extern);
    if (name == "loadState")
        return ScriptValue::Integer(6);
    if (name == "fields") {
        ScriptValueList elements;
        const NodeData* table = declaration ? declaration->GetNodeData() : nullptr;
        if (table)
            for (const FieldData* entry : table->GetEntries())
                if (entry)
                    elements.push_back(ScriptValue::Object(new ScriptFieldDefinitionObject(
                        entry->GetName(), ScriptFieldDefinitionObject::AccessTypeOf(entry->GetAccessCode()),
                        entry->GetTypeCode())));
        return ScriptValue::Object(new ScriptNamedArray(ScriptSceneTypeCode::FieldDefinitionArray,
                                                        "FieldDefinitionArray", std::move(elements)));
    }
    if (name == "urls") {
        ScriptValueList elements;
        if (declaration && declaration->IsExternProto())
            for (const UrlEntry& entry : declaration->GetUrl().GetValue())
                elements.push_back(ScriptInterpreter::HostText(entry.url));
        return ScriptValue::Object(new ScriptFieldArray(FieldCode::MFString, std::move(elements)));
    }
    interpreter.Warning("ProtoDeclaration does not have a member called " + name);
    return ScriptValue();
}

bool ScriptProtoDeclarationObject::HasMethod(const std::string& name) const {
    return name == "newInstance" || (m_extern && name == "loadNow");
}

ScriptValue ScriptProtoDeclarationObject::CallMethod(ScriptInterpreter& interpreter, int, const std::string& name,
                                                     const ScriptArguments&) {
    if (name == "loadNow")
        return ScriptValue();
    if (name != "newInstance") {
        interpreter.Warning("ProtoDeclaration does not have a method called " + name);
        return ScriptValue();
    }
    // The name is looked up from the Script node outward, as a PROTO statement there would be.
    if (!m_declaration)
        return ScriptValue::Null();
    const std::string protoName = m_declaration->GetName();
    SPtr<NodeBase> instance = CreateParentlessProto(m_scriptNode, protoName);
    return instance ? SceneNodeValue(instance.Get(), m_scriptNode) : ScriptValue::Null();
}

// --- The scene ---

ScriptSceneObject::ScriptSceneObject(NodeBase* scriptNode, RootNode* root)
    : m_scriptNode(scriptNode), m_root(root) {}

ScriptSceneObject::~ScriptSceneObject() = default;

ScriptValue ScriptSceneObject::DeepCopy(int) const {
    return ScriptHostCopyForOwner(*this, m_scriptNode,
                                  [](ScriptSceneObject& copy, NodeBase* owner) { copy.m_scriptNode = owner; });
}

NodeBase* ScriptSceneObject::_SceneNode() const {
    return m_root ? m_root.Get() : ScriptCurrentSceneNode(m_scriptNode);
}

Namespace* ScriptSceneObject::_Namespace() const {
    NodeBase* scene = _SceneNode();
    return scene ? scene->GetNamespace(false) : nullptr;
}

bool ScriptSceneObject::HasMember(const std::string& name) const {
    return SceneNameListed(kSceneMembers, name);
}

bool ScriptSceneObject::HasMethod(const std::string& name) const {
    return SceneNameListed(kSceneMethods, name);
}

void ScriptSceneObject::SetMember(ScriptInterpreter& interpreter, int, const std::string& name,
                                  const ScriptValue&) {
    // rootNodes is read as a fresh copy: writing it changes nothing in the scene.
    if (name != "rootNodes")
        interpreter.Warning("Scene does not have a member called " + name);
}

ScriptValue ScriptSceneObject::GetMember(ScriptInterpreter& interpreter, int, const std::string& name) {
    NodeBase* scene = _SceneNode();
    RootContext* context = scene ? scene->GetRootContext(false) : nullptr;
    Namespace* space = _Namespace();
    static const ModelFileInfo kNoFileInfo;
    const ModelFileInfo& info = context ? context->GetFileInfo() : kNoFileInfo;
    if (name == "specificationVersion")
        return ScriptValue::String(info.GetSpecificationVersion());
    if (name == "encoding")
        return ScriptValue::String(info.GetEncoding());
    if (name == "profile")
        return ScriptValue::Object(
            new ScriptProfileComponentObject(true, info.GetProfile(), 3, info.GetProfile(), kProviderUrl));
    if (name == "components") {
        const std::vector<std::string>& names = info.GetComponentNames();
        const std::vector<int32_t>& levels = info.GetComponentLevels();
        ScriptValueList elements;
        for (size_t i = 0; i < names.size() && i < levels.size(); ++i)
            elements.push_back(SceneComponentValue(names[i], levels[i], names[i], kProviderUrl));
        return ScriptValue::Object(new ScriptNamedArray(ScriptSceneTypeCode::ComponentInfoArray,
                                                        "ComponentInfoArray", std::move(elements)));
    }
    if (name == "worldURL")
        return ScriptValue::String(ScriptShownWorldUrl(m_scriptNode, scene));
    if (name == "rootNodes") {
        ScriptValueList elements;
        if (auto* root = dynamic_cast<RootNode*>(scene))
            for (const SPtr<NodeBase>& node : root->GetChildren().GetNodes())
                elements.push_back(SceneNodeValue(node.Get(), m_scriptNode));
        return ScriptValue::Object(new ScriptFieldArray(FieldCode::MFNode, std::move(elements)));
    }
    if (name == "protos" || name == "externprotos") {
        const bool wantExtern = name == "externprotos";
        ScriptValueList elements;
        if (space)
            for (const SPtr<ProtoDefinition>& declaration : space->GetProtoList().GetDeclarations())
                if (declaration && declaration->IsExternProto() == wantExtern)
                    elements.push_back(
                        ScriptValue::Object(new ScriptProtoDeclarationObject(m_scriptNode, declaration.Get())));
        if (wantExtern)
            return ScriptValue::Object(new ScriptNamedArray(ScriptSceneTypeCode::ExternProtoDeclarationArray,
                                                            "ExternProtoDeclarationArray", std::move(elements)));
        return ScriptValue::Object(new ScriptNamedArray(ScriptSceneTypeCode::ProtoDeclarationArray,
                                                        "ProtoDeclarationArray", std::move(elements)));
    }
    if (name == "routes") {
        ScriptValueList elements;
        if (space) {
            const RouteVector& routes = space->GetRouteVector();
            for (size_t i = 0; i < routes.Size(); ++i)
                if (routes.At(i))
                    elements.push_back(ScriptValue::Object(new ScriptRouteObject(m_scriptNode, routes.At(i))));
        }
        return ScriptValue::Object(
            new ScriptNamedArray(ScriptSceneTypeCode::RouteArray, "RouteArray", std::move(elements)));
    }
    interpreter.Warning("Scene does not have a member called " + name);
    return ScriptValue();
}

bool ScriptSceneObject::GetMemberLength(ScriptInterpreter&, int, const std::string& name, int64_t& length) {
    if (name == "rootNodes") {
        auto* root = dynamic_cast<RootNode*>(_SceneNode());
        length = root ? static_cast<int64_t>(root->GetChildren().GetCount()) : 0;
        return true;
    }
    if (name == "routes") {
        Namespace* space = _Namespace();
        length = space ? static_cast<int64_t>(space->GetRouteVector().Size()) : 0;
        return true;
    }
    return false;
}

// The two lists a script walks element by element.
bool ScriptSceneObject::GetMemberElement(ScriptInterpreter&, int, const std::string& name, int64_t index,
                                         ScriptValue& element) {
    const size_t at = static_cast<size_t>(index);
    if (name == "rootNodes") {
        auto* root = dynamic_cast<RootNode*>(_SceneNode());
        const MFGenericNode* nodes = root ? &root->GetChildren() : nullptr;
        element = nodes && at < nodes->GetCount() ? SceneNodeValue(nodes->GetNode(at), m_scriptNode) : ScriptValue();
        return true;
    }
    if (name == "routes") {
        Namespace* space = _Namespace();
        Route* route = space && at < space->GetRouteVector().Size() ? space->GetRouteVector().At(at) : nullptr;
        element = route ? ScriptValue::Object(new ScriptRouteObject(m_scriptNode, route)) : ScriptValue();
        return true;
    }
    return false;
}

ScriptValue ScriptSceneObject::_AddRoute(ScriptInterpreter& interpreter, const ScriptArguments& arguments) {
    if (arguments.Count() != 4)
        return ScriptValue();
    ScriptValue values[4];
    for (size_t i = 0; i < 4; ++i)
        values[i] = arguments.Evaluate(i);
    auto* from = dynamic_cast<ScriptNodeObject*>(values[0].GetObject());
    auto* to = dynamic_cast<ScriptNodeObject*>(values[2].GetObject());
    if (!from || !to || !values[1].IsString() || !values[3].IsString())
        return ScriptValue();
    const std::string& fromField = values[1].GetText();
    const std::string& toField = values[3].GetText();
    NodeBase* source = from->GetNode();
    if (!source) {
        interpreter.Warning("Unknown from node in Scene.AddRoute");
        return ScriptValue();
    }
    const uint16_t sourceIndex = source->GetOutputFieldIndex(fromField);
    if (sourceIndex == kNoFieldIndex) {
        interpreter.Warning("Unknown from field '" + fromField + "' in Scene.AddRoute");
        return ScriptValue();
    }
    NodeBase* destination = to->GetNode();
    if (!destination) {
        interpreter.Warning("Unknown to node in Scene.AddRoute");
        return ScriptValue();
    }
    const uint16_t destinationIndex = destination->GetInputFieldIndex(toField);
    if (destinationIndex == kNoFieldIndex) {
        interpreter.Warning("Unknown to field '" + toField + "' in Scene.AddRoute");
        return ScriptValue();
    }
    // A route that joins the two fields already is answered again: a second one would double every event.
    Route* route = FindRoute(source, sourceIndex, destination, destinationIndex);
    if (!route)
        route = CreateRoute(sourceIndex, source, destinationIndex, destination);
    if (!route) {
        interpreter.Warning("Field types do not match in Scene.AddRoute");
        return ScriptValue();
    }
    return ScriptValue::Object(new ScriptRouteObject(m_scriptNode, route));
}

SPtr<NodeBase> CreateParentlessNode(NodeBase* scriptNode, const std::string& typeName) {
    BrowserContext* browser = scriptNode ? scriptNode->GetBrowserContext() : nullptr;
    NodeTable* table = browser ? browser->GetNodeTable() : nullptr;
    if (!table)
        return SPtr<NodeBase>();
    for (size_t type = 0; type < table->GetSize(); ++type) {
        NodeFactoryBase* factory = table->GetFactory(static_cast<int>(type));
        const NodeData* data = factory ? factory->GetNodeData() : nullptr;
        if (!data || data->GetName() != typeName)
            continue;
        return SceneParentlessNode(scriptNode, [&](SFGenericNode& holder) {
            return holder.CreateNode(static_cast<int>(type));
        });
    }
    return SPtr<NodeBase>();
}

SPtr<NodeBase> CreateParentlessProto(NodeBase* owner, const std::string& protoName) {
    return SceneParentlessNode(owner, [&](SFGenericNode& holder) -> NodeBase* {
        return holder.CreateProto(protoName);
    });
}

NodeBase* ScriptCurrentSceneNode(NodeBase* scriptNode) {
    if (!scriptNode)
        return nullptr;
    if (NodeBase* context = scriptNode->GetExecutionContext(false))
        return context;
    return scriptNode->GetRootContext(false);
}

std::string ScriptShownWorldUrl(NodeBase* scriptNode, NodeBase* scene) {
    BrowserContext* browser = scriptNode ? scriptNode->GetBrowserContext() : nullptr;
    SceneManagerBase* manager = browser ? browser->GetSceneManager() : nullptr;
    RootNode* root = manager ? manager->GetCurrentRoot() : nullptr;
    RootContext* context = scene ? scene->GetRootContext(false) : nullptr;
    if (!root && context)
        root = dynamic_cast<RootNode*>(context->GetTopContext());
    return root ? root->GetWorldUrl() : std::string();
}

NodeBase* ScriptImportedNode(Namespace* space, const std::string& localName) {
    // A world keeps no export list of its own: its IMPORT statements name the Inline whose list publishes
    // the node under the local name.
    const int64_t inlineId = space ? space->FindImportedName(localName) : -1;
    NodeBase* inlineNode = inlineId >= 0 ? space->GetNodeIdMap().GetNode(inlineId) : nullptr;
    ExportImportList* exports = inlineNode ? inlineNode->GetExportList() : nullptr;
    return exports ? exports->GetImportedNode(localName) : nullptr;
}

ScriptValue ScriptSceneObject::CallMethod(ScriptInterpreter& interpreter, int, const std::string& name,
                                          const ScriptArguments& arguments) {
    if (!HasMethod(name)) {
        interpreter.Warning("Scene does not have a method called " + name);
        return ScriptValue();
    }
    if (name == "addRoute")
        return _AddRoute(interpreter, arguments);
    const size_t count = arguments.Count();
    auto text = [&](size_t index) { return arguments.Evaluate(index).ToString(); };
    if (name == "deleteRoute") {
        if (count != 1)
            return ScriptValue();
        ScriptValue value = arguments.Evaluate(0);
        auto* routeValue = dynamic_cast<ScriptRouteObject*>(value.GetObject());
        if (Route* route = routeValue ? routeValue->GetLiveRoute() : nullptr) {
            route->Disconnect();
            delete route;
        }
        return ScriptValue();
    }
    if (count < 1)
        return ScriptValue();
    if (name == "createNode")
        return SceneNodeOrUndefined(CreateParentlessNode(m_scriptNode, text(0)), m_scriptNode);
    if (name == "createProto")
        return SceneNodeOrUndefined(CreateParentlessProto(_SceneNode(), text(0)), m_scriptNode);
    NodeBase* scene = _SceneNode();
    Namespace* space = _Namespace();
    if (name == "getNamedNode" || name == "removeNamedNode") {
        const int64_t id = space ? space->GetNodeIdMap().GetId(text(0)) : -1;
        if (id < 0)
            return ScriptValue();
        NodeBase* node = space->GetNodeIdMap().GetNode(id);
        if (name == "getNamedNode")
            return SceneNodeValue(node, m_scriptNode);
        if (node) {
            node->RemoveName();
            // The node may go with its last parent: it is not touched afterwards.
            node->DetachFromParents();
        }
        return ScriptValue();
    }
    if (name == "getMetaData") {
        RootContext* context = scene ? scene->GetRootContext(false) : nullptr;
        return ScriptInterpreter::HostText(context ? context->GetFileInfo().GetMetaData(text(0)) : std::string());
    }
    ExportImportList* exports = scene ? scene->GetExportList() : nullptr;
    if (name == "getImportedNode" && !exports && space && space->FindImportedName(text(0)) >= 0)
        return SceneNodeValue(ScriptImportedNode(space, text(0)), m_scriptNode);
    if (name == "getImportedNode" || name == "getExportedNode") {
        if (!exports)
            return ScriptValue();
        const std::string key = text(0);
        NodeBase* node =
            name == "getImportedNode" ? exports->GetImportedNode(key) : exports->GetExportedNode(key);
        return SceneNodeValue(node, m_scriptNode);
    }
    if (name == "removeImportedNode" || name == "removeExportedNode") {
        if (exports) {
            const std::string key = text(0);
            if (name == "removeImportedNode")
                exports->RemoveImportedNode(key);
            else
                exports->RemoveExportedNode(key);
        }
        return ScriptValue();
    }
    if (count < 2)
        return ScriptValue();
    if (name == "setMetaData") {
        const std::string key = text(0), value = text(1);
        if (RootContext* context = scene ? scene->GetRootContext(false) : nullptr)
            context->GetFileInfo().SetMetaData(key, value);
        return ScriptValue();
    }
    if (name == "updateImportedNode") {
        const std::string local = text(0), exported = text(1);
        if (exports)
            exports->UpdateImportedNode(local, exported);
        return ScriptValue();
    }
    // updateNamedNode and updateExportedNode: a name and a node.
    const std::string key = text(0);
    ScriptValue nodeValue = arguments.Evaluate(1);
    NodeBase* node = SceneNodeOf(nodeValue);
    if (name == "updateNamedNode") {
        if (node)
            node->SetName(key);
    } else if (exports && dynamic_cast<ScriptNodeObject*>(nodeValue.GetObject())) {
        exports->UpdateExportedNode(node, key);
    }
    return ScriptValue();
}

} // namespace core
