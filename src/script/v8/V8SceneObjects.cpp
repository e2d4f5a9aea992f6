#include "script/v8/V8SceneObjects.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "core/fields/FieldCodes.h"
#include "core/module/ModelFileInfo.h"
#include "core/names/ExportImportList.h"
#include "core/names/Namespace.h"
#include "core/names/NodeIdMap.h"
#include "core/names/ProtoList.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "core/profiles/ProviderUrl.h"
#include "core/profiles/SupportedProfiles.h"
#include "core/proto/ProtoDefinition.h"
#include "core/fields/NodeField.h"
#include "core/routes/CreateRoute.h"
#include "core/routes/FieldRouteList.h"
#include "core/routes/Route.h"
#include "core/scene/RootContext.h"
#include "script/bindings/ScriptSceneObjects.h"
#include "script/v8/V8EngineWrapper.h"
#include "script/v8/V8FieldObjects.h"
#include "script/v8/V8NodeObjects.h"
#include "script/v8/V8RouteList.h"
#include "script/v8/V8ScriptIsolate.h"

static_assert(core::V8HostClass::Scene > core::FieldCode::MFMatrix4d &&
                  core::V8HostClass::ProfileInfo < core::FieldCode::NoType &&
                  core::V8HostClass::RouteList > core::FieldCode::NoType &&
                  core::V8HostClass::RouteList < static_cast<int>(core::kClassSlots),
              "host classes take the free class slots after the field types");

namespace core {

namespace {

// A scene a script made keeps its root; the Script node's own scene is found through the node each time.
struct V8SceneRecord : V8HostRecord {
    SPtr<NodeBase> root;
};

struct V8RouteRecord : V8HostRecord {
    explicit V8RouteRecord(NodeBase* scriptNode, Route* route) : handle(std::in_place, scriptNode, route) {}
    explicit V8RouteRecord(const ScriptRouteHandle& from) : handle(from) {}
    void MovedTo(NodeBase* scriptNode) override {
        if (handle)
            handle->SetScriptNode(scriptNode);
    }
    // Empty once a script deleted the route through this object.
    std::optional<ScriptRouteHandle> handle;
};

struct V8FieldDefinitionRecord : V8HostRecord {
    std::string name;
    int accessType = 0;
    int dataType = 0;
};

struct V8ProtoRecord : V8HostRecord {
    SPtr<ProtoDefinition> declaration;
};

struct V8InfoRecord : V8HostRecord {
    std::string name;
    int32_t level = 0;
    std::string title;
    std::string providerUrl;
};


template <class R> R* HostOf(v8::Local<v8::Value> value, int classCode) {
    V8ObjectRecord* record = V8EngineWrapper::RecordOf(value);
    return record && record->typeCode == classCode ? static_cast<R*>(record->host.get()) : nullptr;
}


void ThrowError(v8::Isolate* isolate, const std::string& text) {
    isolate->ThrowException(v8::Exception::Error(V8String(isolate, text)));
}

v8::Local<v8::Value> OrUndefined(v8::Isolate* isolate, v8::Local<v8::Object> object) {
    if (object.IsEmpty())
        return v8::Undefined(isolate);
    return object;
}

v8::Local<v8::Value> NewArray(V8EngineWrapper& engine, const std::vector<v8::Local<v8::Value>>& elements) {
    v8::Local<v8::Array> array = v8::Array::New(engine.GetIsolate(), static_cast<int>(elements.size()));
    for (uint32_t i = 0; i < elements.size(); ++i)
        if (array->Set(engine.GetContext(), i, elements[i]).IsNothing())
            break;
    return array;
}

// ---- information, field definitions, declarations, routes ----

v8::Local<v8::Value> InfoToV8(V8EngineWrapper& engine, bool profile, const std::string& name, int32_t level,
                              const std::string& title, const std::string& providerUrl) {
    auto record = std::make_unique<V8InfoRecord>();
    record->name = name;
    record->level = level;
    record->title = title;
    record->providerUrl = providerUrl;
    return OrUndefined(engine.GetIsolate(), WrapHost(engine, profile ? V8HostClass::ProfileInfo : V8HostClass::ComponentInfo,
                                                     std::move(record)));
}

v8::Local<v8::Value> ComponentsToV8(V8EngineWrapper& engine, const std::vector<ComponentInfo>& components) {
    std::vector<v8::Local<v8::Value>> elements;
    for (const ComponentInfo& info : components)
        elements.push_back(
            InfoToV8(engine, false, info.GetName(), info.GetLevel(), info.GetTitle(), info.GetProviderUrl()));
    return NewArray(engine, elements);
}

v8::Local<v8::Value> FieldDefinitionToV8(V8EngineWrapper& engine, const FieldData& entry) {
    auto record = std::make_unique<V8FieldDefinitionRecord>();
    record->name = entry.GetName();
    record->accessType = entry.GetAccessCode();
    record->dataType = entry.GetTypeCode();
    return OrUndefined(engine.GetIsolate(), WrapHost(engine, V8HostClass::FieldDefinition, std::move(record)));
}

v8::Local<v8::Value> DeclarationToV8(V8EngineWrapper& engine, ProtoDefinition* declaration) {
    auto record = std::make_unique<V8ProtoRecord>();
    record->declaration = declaration;
    const int code = declaration->IsExternProto() ? V8HostClass::ExternProtoDeclaration : V8HostClass::ProtoDeclaration;
    return OrUndefined(engine.GetIsolate(), WrapHost(engine, code, std::move(record)));
}

v8::Local<v8::Value> RouteToV8(V8EngineWrapper& engine, Route* route) {
    return OrUndefined(engine.GetIsolate(),
                       WrapHost(engine, V8HostClass::Route,
                                std::make_unique<V8RouteRecord>(engine.GetScriptNode(), route)));
}

void InfoMember(v8::Local<v8::Name> property, const v8::PropertyCallbackInfo<v8::Value>& info) {
    V8ObjectRecord* object = V8EngineWrapper::RecordOf(info.This());
    if (!object || (object->typeCode != V8HostClass::ComponentInfo && object->typeCode != V8HostClass::ProfileInfo))
        return;
    const auto* record = static_cast<const V8InfoRecord*>(object->host.get());
    v8::Isolate* isolate = info.GetIsolate();
    const std::string name = V8TextOf(isolate, property);
    if (name == "name")
        info.GetReturnValue().Set(V8String(isolate, record->name));
    else if (name == "level")
        info.GetReturnValue().Set(record->level);
    else if (name == "Title")
        info.GetReturnValue().Set(V8String(isolate, record->title));
    else if (name == "providerUrl")
        info.GetReturnValue().Set(V8String(isolate, record->providerUrl));
    else if (name == "components" && object->typeCode == V8HostClass::ProfileInfo)
        info.GetReturnValue().Set(ComponentsToV8(*object->engine, GetProfileComponents(record->name)));
}

void FieldDefinitionMember(v8::Local<v8::Name> property, const v8::PropertyCallbackInfo<v8::Value>& info) {
    const auto* record = HostOf<V8FieldDefinitionRecord>(info.This(), V8HostClass::FieldDefinition);
    if (!record)
        return;
    v8::Isolate* isolate = info.GetIsolate();
    const std::string name = V8TextOf(isolate, property);
    if (name == "name")
        info.GetReturnValue().Set(V8String(isolate, record->name));
    else if (name == "accessType")
        info.GetReturnValue().Set(record->accessType);
    else if (name == "dataType")
        info.GetReturnValue().Set(record->dataType);
}

V8ProtoRecord* DeclarationOf(v8::Local<v8::Value> value) {
    V8ObjectRecord* record = V8EngineWrapper::RecordOf(value);
    if (!record || (record->typeCode != V8HostClass::ProtoDeclaration &&
                    record->typeCode != V8HostClass::ExternProtoDeclaration))
        return nullptr;
    auto* declaration = static_cast<V8ProtoRecord*>(record->host.get());
    return declaration && declaration->declaration ? declaration : nullptr;
}

void DeclarationMember(v8::Local<v8::Name> property, const v8::PropertyCallbackInfo<v8::Value>& info) {
    V8ProtoRecord* record = DeclarationOf(info.This());
    if (!record)
        return;
    V8EngineWrapper& engine = V8EngineWrapper::Current(info.GetIsolate());
    v8::Isolate* isolate = info.GetIsolate();
    const std::string name = V8TextOf(isolate, property);
    ProtoDefinition& declaration = *record->declaration;
    if (name == "name") {
        info.GetReturnValue().Set(V8String(isolate, declaration.GetName()));
    } else if (name == "isExternProto") {
        info.GetReturnValue().Set(declaration.IsExternProto());
    } else if (name == "loadState") {
        info.GetReturnValue().Set(6);
    } else if (name == "fields") {
        info.GetReturnValue().Set(FieldDefinitionsToV8(engine, declaration.GetNodeData()));
    }
}

// newInstance and loadNow: a parentless instance of the PROTO of the declaration's name, as the Script
// node's namespaces resolve it.
void DeclarationNewInstance(const v8::FunctionCallbackInfo<v8::Value>& info) {
    V8ProtoRecord* record = DeclarationOf(info.This());
    if (!record)
        return;
    V8EngineWrapper& engine = V8EngineWrapper::Current(info.GetIsolate());
    SPtr<NodeBase> instance = CreateParentlessProto(engine.GetScriptNode(), record->declaration->GetName());
    if (instance)
        info.GetReturnValue().Set(NodeObjectOf(engine, instance.Get()));
}

std::string FieldName(NodeBase* node, uint16_t index) {
    const NodeData* data = node ? node->GetNodeData() : nullptr;
    const FieldData* entry = data ? data->GetEntry(index) : nullptr;
    return entry ? entry->GetName() : std::string();
}

void RouteMember(v8::Local<v8::Name> property, const v8::PropertyCallbackInfo<v8::Value>& info) {
    auto* record = HostOf<V8RouteRecord>(info.This(), V8HostClass::Route);
    if (!record)
        return;
    v8::Isolate* isolate = info.GetIsolate();
    // A deleted route leaves its objects with nothing to describe: their members answer undefined.
    Route* route = record->handle ? record->handle->GetLiveRoute() : nullptr;
    if (!route)
        return;
    V8EngineWrapper& engine = V8EngineWrapper::Current(info.GetIsolate());
    const std::string name = V8TextOf(isolate, property);
    if (name == "sourceNode")
        info.GetReturnValue().Set(NodeObjectOf(engine, route->GetSourceNode()));
    else if (name == "destinationNode")
        info.GetReturnValue().Set(NodeObjectOf(engine, route->GetDestinationNode()));
    else if (name == "sourceField")
        info.GetReturnValue().Set(V8String(isolate, FieldName(route->GetSourceNode(), route->GetSourceIndex())));
    else if (name == "destinationField")
        info.GetReturnValue().Set(
            V8String(isolate, FieldName(route->GetDestinationNode(), route->GetDestinationIndex())));
}

// ---- the scene ----

struct SceneCall {
    V8EngineWrapper* engine = nullptr;
    NodeBase* scene = nullptr;
    Namespace* space = nullptr;
    ExportImportList* exports = nullptr;

    // False when the receiver is no X3DScene object (the member answers undefined) or its scene is gone
    // (a script error).
    template <class Info> bool Open(const Info& info) {
        auto* record = HostOf<V8SceneRecord>(info.This(), V8HostClass::Scene);
        if (!record)
            return false;
        engine = &V8EngineWrapper::Current(info.GetIsolate());
        scene = record->root                ? record->root.Get()
                : engine->IsSceneGone() ? nullptr
                                        : ScriptCurrentSceneNode(engine->GetScriptNode());
        if (!scene) {
            ThrowError(info.GetIsolate(), "The scene of this X3DScene is no longer loaded");
            return false;
        }
        space = scene->GetNamespace(false);
        exports = scene->GetExportList();
        return true;
    }
    ModelFileInfo* FileInfo() const {
        RootContext* context = scene->GetRootContext(false);
        return context ? &context->GetFileInfo() : nullptr;
    }
    NodeBase* NamedNode(const std::string& name) const {
        const int64_t id = space ? space->GetNodeIdMap().GetId(name) : -1;
        return id >= 0 ? space->GetNodeIdMap().GetNode(id) : nullptr;
    }
};

void SceneMember(v8::Local<v8::Name> property, const v8::PropertyCallbackInfo<v8::Value>& info) {
    SceneCall call;
    if (!call.Open(info))
        return;
    V8EngineWrapper& engine = *call.engine;
    v8::Isolate* isolate = info.GetIsolate();
    const std::string name = V8TextOf(isolate, property);
    static const ModelFileInfo kNoFileInfo;
    const ModelFileInfo* fileInfo = call.FileInfo();
    const ModelFileInfo& file = fileInfo ? *fileInfo : kNoFileInfo;
    if (name == "specificationVersion") {
        info.GetReturnValue().Set(V8String(isolate, file.GetSpecificationVersion()));
    } else if (name == "encoding") {
        info.GetReturnValue().Set(V8String(isolate, file.GetEncoding()));
    } else if (name == "profile") {
        info.GetReturnValue().Set(InfoToV8(engine, true, file.GetProfile(), 3, file.GetProfile(), kProviderUrl));
    } else if (name == "components") {
        const std::vector<std::string>& names = file.GetComponentNames();
        const std::vector<int32_t>& levels = file.GetComponentLevels();
        std::vector<v8::Local<v8::Value>> elements;
        for (size_t i = 0; i < names.size() && i < levels.size(); ++i)
            elements.push_back(InfoToV8(engine, false, names[i], levels[i], names[i], kProviderUrl));
        info.GetReturnValue().Set(NewArray(engine, elements));
    } else if (name == "worldURL") {
        info.GetReturnValue().Set(V8String(isolate, ScriptShownWorldUrl(engine.GetScriptNode(), call.scene)));
    } else if (name == "protos" || name == "externprotos") {
        const bool wantExtern = name == "externprotos";
        std::vector<v8::Local<v8::Value>> elements;
        if (call.space)
            for (const SPtr<ProtoDefinition>& declaration : call.space->GetProtoList().GetDeclarations())
                if (declaration && declaration->IsExternProto() == wantExtern)
                    elements.push_back(DeclarationToV8(engine, declaration.Get()));
        info.GetReturnValue().Set(NewArray(engine, elements));
    } else if (name == "routes") {
        info.GetReturnValue().Set(RouteListToV8(engine, call.space));
    }
}

std::string Argument(const v8::FunctionCallbackInfo<v8::Value>& info, int index) {
    return V8TextOf(info.GetIsolate(), info[index]);
}

void SceneAddRoute(const v8::FunctionCallbackInfo<v8::Value>& info) {
    SceneCall call;
    if (!call.Open(info))
        return;
    if (Route* route = AddRouteFromScript(info, *call.engine, "X3DScene.addRoute"))
        info.GetReturnValue().Set(RouteToV8(*call.engine, route));
}

void SceneDeleteRoute(const v8::FunctionCallbackInfo<v8::Value>& info) {
    SceneCall call;
    if (!call.Open(info) || info.Length() != 1)
        return;
    auto* record = HostOf<V8RouteRecord>(info[0], V8HostClass::Route);
    Route* route = record && record->handle ? record->handle->GetLiveRoute() : nullptr;
    if (!route)
        return;
    route->Disconnect();
    delete route;
    record->handle.reset();
}

void SceneCreateNode(const v8::FunctionCallbackInfo<v8::Value>& info) {
    SceneCall call;
    if (!call.Open(info) || info.Length() < 1)
        return;
    if (SPtr<NodeBase> node = CreateParentlessNode(call.engine->GetScriptNode(), Argument(info, 0)))
        info.GetReturnValue().Set(NodeObjectOf(*call.engine, node.Get()));
}

void SceneCreateProto(const v8::FunctionCallbackInfo<v8::Value>& info) {
    SceneCall call;
    if (!call.Open(info) || info.Length() < 1)
        return;
    if (SPtr<NodeBase> node = CreateParentlessProto(call.scene, Argument(info, 0)))
        info.GetReturnValue().Set(NodeObjectOf(*call.engine, node.Get()));
}

void SceneGetImportedNode(const v8::FunctionCallbackInfo<v8::Value>& info) {
    SceneCall call;
    if (!call.Open(info) || info.Length() < 1)
        return;
    const std::string name = Argument(info, 0);
    // A world's IMPORT statements name the Inline whose list publishes the node.
    if (!call.exports && call.space && call.space->FindImportedName(name) >= 0)
        info.GetReturnValue().Set(NodeObjectOf(*call.engine, ScriptImportedNode(call.space, name)));
    else if (call.exports)
        info.GetReturnValue().Set(NodeObjectOf(*call.engine, call.exports->GetImportedNode(name)));
}

void SceneUpdateImportedNode(const v8::FunctionCallbackInfo<v8::Value>& info) {
    SceneCall call;
    if (call.Open(info) && info.Length() >= 2 && call.exports)
        call.exports->UpdateImportedNode(Argument(info, 0), Argument(info, 1));
}

void SceneRemoveImportedNode(const v8::FunctionCallbackInfo<v8::Value>& info) {
    SceneCall call;
    if (call.Open(info) && info.Length() >= 1 && call.exports)
        call.exports->RemoveImportedNode(Argument(info, 0));
}

void SceneGetNamedNode(const v8::FunctionCallbackInfo<v8::Value>& info) {
    SceneCall call;
    if (!call.Open(info) || info.Length() < 1)
        return;
    if (NodeBase* node = call.NamedNode(Argument(info, 0)))
        info.GetReturnValue().Set(NodeObjectOf(*call.engine, node));
}

void SceneUpdateNamedNode(const v8::FunctionCallbackInfo<v8::Value>& info) {
    SceneCall call;
    NodeBase* node = nullptr;
    if (call.Open(info) && info.Length() >= 2 && V8NodeOf(info[1], node))
        node->SetName(Argument(info, 0));
}

void SceneRemoveNamedNode(const v8::FunctionCallbackInfo<v8::Value>& info) {
    SceneCall call;
    if (!call.Open(info) || info.Length() < 1)
        return;
    if (NodeBase* node = call.NamedNode(Argument(info, 0))) {
        SPtr<NodeBase> keep(node);
        // Lists the script changed through copies reach their nodes first, so none puts the node back later;
        // copies read before take their lists again at their next use.
        V8EngineWrapper::HandPendingWrites();
        node->RemoveName();
        node->DetachFromParents();
        V8EngineWrapper::FieldsMayHaveChanged();
    }
}

void SceneSetMetaData(const v8::FunctionCallbackInfo<v8::Value>& info) {
    SceneCall call;
    if (!call.Open(info) || info.Length() < 2)
        return;
    if (ModelFileInfo* file = call.FileInfo())
        file->SetMetaData(Argument(info, 0), Argument(info, 1));
}

void SceneGetMetaData(const v8::FunctionCallbackInfo<v8::Value>& info) {
    SceneCall call;
    if (!call.Open(info) || info.Length() < 1)
        return;
    const ModelFileInfo* file = call.FileInfo();
    info.GetReturnValue().Set(V8String(info.GetIsolate(), file ? file->GetMetaData(Argument(info, 0)) : std::string()));
}

void SceneGetExportedNode(const v8::FunctionCallbackInfo<v8::Value>& info) {
    SceneCall call;
    if (call.Open(info) && info.Length() >= 1 && call.exports)
        info.GetReturnValue().Set(NodeObjectOf(*call.engine, call.exports->GetExportedNode(Argument(info, 0))));
}

void SceneUpdateExportedNode(const v8::FunctionCallbackInfo<v8::Value>& info) {
    SceneCall call;
    NodeBase* node = nullptr;
    if (call.Open(info) && info.Length() >= 2 && call.exports && IsV8NodeObject(info[1])) {
        V8NodeOf(info[1], node);
        call.exports->UpdateExportedNode(node, Argument(info, 0));
    }
}

void SceneRemoveExportedNode(const v8::FunctionCallbackInfo<v8::Value>& info) {
    SceneCall call;
    if (call.Open(info) && info.Length() >= 1 && call.exports)
        call.exports->RemoveExportedNode(Argument(info, 0));
}

// ---- the classes ----

// Scripts cannot make these objects: the engine makes them from the class's instance template.
void RefuseConstruction(const v8::FunctionCallbackInfo<v8::Value>& info) {
    v8::Isolate* isolate = info.GetIsolate();
    if (!info.IsConstructCall()) {
        isolate->ThrowException(v8::String::NewFromUtf8Literal(isolate, "Cannot call constructor as function"));
        return;
    }
    const std::string name = V8TextOf(isolate, info.Data());
    isolate->ThrowException(V8String(isolate, "Cannot directly create an instance of " + name));
}

// A declaration made by script carries no record, so its members answer undefined.
void ConstructEmptyDeclaration(const v8::FunctionCallbackInfo<v8::Value>& info) {
    v8::Isolate* isolate = info.GetIsolate();
    if (!info.IsConstructCall()) {
        isolate->ThrowException(v8::String::NewFromUtf8Literal(isolate, "Cannot call constructor as function"));
        return;
    }
    info.This()->SetAlignedPointerInInternalField(0, nullptr);
}

struct HostClass {
    int code;
    const char* className;
    // The class that the refusal names; null for the declarations, which scripts may construct empty.
    const char* refusalName;
    v8::AccessorNameGetterCallback getter;
    const char* members[9];
    v8::FunctionCallback methods[15];
    const char* methodNames[15];
};

const HostClass kHostClasses[] = {
    {V8HostClass::Scene,
     "X3DScene",
     "X3DScene",
     &SceneMember,
     {"specificationVersion", "encoding", "profile", "components", "worldURL", "protos", "externprotos", "routes"},
     {&SceneAddRoute, &SceneDeleteRoute, &SceneCreateNode, &SceneCreateProto, &SceneGetImportedNode,
      &SceneUpdateImportedNode, &SceneRemoveImportedNode, &SceneGetNamedNode, &SceneUpdateNamedNode,
      &SceneRemoveNamedNode, &SceneSetMetaData, &SceneGetMetaData, &SceneGetExportedNode, &SceneUpdateExportedNode,
      &SceneRemoveExportedNode},
     {"addRoute", "deleteRoute", "createNode", "createProto", "getImportedNode", "updateImportedNode",
      "removeImportedNode", "getNamedNode", "updateNamedNode", "removeNamedNode", "setMetaData", "getMetaData",
      "getExportedNode", "updateExportedNode", "removeExportedNode"}},
    {V8HostClass::Route,
     "X3DRoute",
     "V8X3DRoute",
     &RouteMember,
     {"sourceNode", "sourceField", "destinationNode", "destinationField"},
     {},
     {}},
    {V8HostClass::FieldDefinition,
     "X3DFieldDefinition",
     "V8X3DRoute",
     &FieldDefinitionMember,
     {"name", "accessType", "dataType"},
     {},
     {}},
    {V8HostClass::ProtoDeclaration,
     "V8X3DProtoDeclaration",
     nullptr,
     &DeclarationMember,
     {"name", "fields", "isExternProto"},
     {&DeclarationNewInstance},
     {"newInstance"}},
    {V8HostClass::ExternProtoDeclaration,
     "V8X3DExternProtoDeclaration",
     nullptr,
     &DeclarationMember,
     {"name", "fields", "isExternProto", "loadState"},
     {&DeclarationNewInstance, &DeclarationNewInstance},
     {"newInstance", "loadNow"}},
    {V8HostClass::ComponentInfo, nullptr, "ComponentInfo", &InfoMember, {"name", "level", "Title", "providerUrl"}, {}, {}},
    {V8HostClass::ProfileInfo,
     nullptr,
     "ProfileInfo",
     &InfoMember,
     {"name", "level", "Title", "providerUrl", "components"},
     {},
     {}},
};

} // namespace

v8::Local<v8::Object> WrapHost(V8EngineWrapper& engine, int classCode, std::unique_ptr<V8HostRecord> host) {
    v8::Local<v8::FunctionTemplate> classTemplate = engine.GetClassTemplate(classCode);
    v8::Local<v8::Object> object;
    if (classTemplate.IsEmpty() || !classTemplate->InstanceTemplate()->NewInstance(engine.GetContext()).ToLocal(&object))
        return {};
    V8ObjectRecord* record = engine.AttachRecord(object, nullptr, -1, classCode);
    record->host = std::move(host);
    return object;
}

v8::Local<v8::Value> RouteHandleToV8(V8EngineWrapper& engine, const ScriptRouteHandle& handle) {
    auto record = std::make_unique<V8RouteRecord>(handle);
    record->handle->SetScriptNode(engine.GetScriptNode());
    return OrUndefined(engine.GetIsolate(), WrapHost(engine, V8HostClass::Route, std::move(record)));
}

void InstallSceneClasses(V8EngineWrapper& engine) {
    v8::Isolate* isolate = engine.GetIsolate();
    v8::Local<v8::External> data = engine.GetData();
    for (const HostClass& entry : kHostClasses) {
        v8::Local<v8::FunctionTemplate> classTemplate =
            entry.refusalName
                ? v8::FunctionTemplate::New(isolate, &RefuseConstruction, V8String(isolate, entry.refusalName))
                : v8::FunctionTemplate::New(isolate, &ConstructEmptyDeclaration);
        if (entry.className) {
            classTemplate->SetClassName(V8String(isolate, entry.className));
            // The default string form names the class, as "[object X3DScene]".
            classTemplate->PrototypeTemplate()->Set(v8::Symbol::GetToStringTag(isolate), V8String(isolate, entry.className),
                                                    static_cast<v8::PropertyAttribute>(v8::ReadOnly | v8::DontEnum));
        }
        v8::Local<v8::ObjectTemplate> instance = classTemplate->InstanceTemplate();
        instance->SetInternalFieldCount(1);
        for (const char* member : entry.members)
            if (member)
                instance->SetAccessor(V8String(isolate, member), entry.getter, nullptr, data, v8::DEFAULT,
                                      v8::ReadOnly);
        for (size_t i = 0; i < std::size(entry.methods) && entry.methods[i]; ++i)
            classTemplate->PrototypeTemplate()->Set(isolate, entry.methodNames[i],
                                                    v8::FunctionTemplate::New(isolate, entry.methods[i], data));
        engine.SetClassTemplate(entry.code, classTemplate);
    }
    InstallRouteListClass(engine);
}

v8::Local<v8::Value> FieldDefinitionsToV8(V8EngineWrapper& engine, const NodeData* table) {
    std::vector<v8::Local<v8::Value>> elements;
    if (table)
        for (const FieldData* entry : table->GetEntries())
            if (entry)
                elements.push_back(FieldDefinitionToV8(engine, *entry));
    return NewArray(engine, elements);
}

v8::Local<v8::Value> CurrentSceneToV8(V8EngineWrapper& engine) {
    return OrUndefined(engine.GetIsolate(), WrapHost(engine, V8HostClass::Scene, std::make_unique<V8SceneRecord>()));
}

v8::Local<v8::Value> SceneToV8(V8EngineWrapper& engine, NodeBase* root) {
    auto record = std::make_unique<V8SceneRecord>();
    record->root = root;
    return OrUndefined(engine.GetIsolate(), WrapHost(engine, V8HostClass::Scene, std::move(record)));
}

NodeBase* V8SceneNodeOf(V8EngineWrapper& engine, v8::Local<v8::Value> value) {
    auto* record = HostOf<V8SceneRecord>(value, V8HostClass::Scene);
    if (!record || (!record->root && engine.IsSceneGone()))
        return nullptr;
    return record->root ? record->root.Get() : ScriptCurrentSceneNode(engine.GetScriptNode());
}

v8::Local<v8::Value> SupportedProfilesToV8(V8EngineWrapper& engine) {
    std::vector<v8::Local<v8::Value>> elements;
    for (const ProfileInfo& info : GetSupportedProfiles())
        elements.push_back(
            InfoToV8(engine, true, info.GetName(), info.GetLevel(), info.GetTitle(), info.GetProviderUrl()));
    return NewArray(engine, elements);
}

v8::Local<v8::Value> SupportedComponentsToV8(V8EngineWrapper& engine) {
    return ComponentsToV8(engine, GetSupportedComponents());
}

bool RouteEndsFromScript(const v8::FunctionCallbackInfo<v8::Value>& info, V8EngineWrapper& engine,
                         const RouteWarnings& warnings, RouteEnds& ends) {
    if (info.Length() != 4) {
        engine.LogWarning(warnings.count);
        return false;
    }
    // Every SFNode object counts, however it was made (a field, createNode, getNamedNode, a route's ends).
    if (!V8NodeOf(info[0], ends.source)) {
        engine.LogWarning(warnings.first);
        return false;
    }
    const std::string fromField = Argument(info, 1);
    ends.sourceIndex = ends.source->GetOutputFieldIndex(fromField);
    if (ends.sourceIndex == kNoFieldIndex) {
        engine.LogWarning(warnings.unknownFrom + "\"" + fromField + "\"");
        return false;
    }
    if (!V8NodeOf(info[2], ends.destination)) {
        engine.LogWarning(warnings.third);
        return false;
    }
    const std::string toField = Argument(info, 3);
    ends.destinationIndex = ends.destination->GetInputFieldIndex(toField);
    if (ends.destinationIndex == kNoFieldIndex) {
        engine.LogWarning(warnings.unknownTo + "\"" + toField + "\"");
        return false;
    }
    return true;
}

Route* AddRouteFromScript(const v8::FunctionCallbackInfo<v8::Value>& info, V8EngineWrapper& engine,
                          const std::string& prefix) {
    const RouteWarnings warnings{prefix + " requires 4 parameters", prefix + " requires first parameter to be a node",
                                 prefix + ": Unknown 'from' field ", prefix + " requires third parameter to be a node",
                                 prefix + ": Unknown 'to' field "};
    RouteEnds ends;
    if (!RouteEndsFromScript(info, engine, warnings, ends))
        return nullptr;
    // A route that joins the two fields already is answered again: a second one would double every event.
    if (Route* existing = FindRoute(ends.source, ends.sourceIndex, ends.destination, ends.destinationIndex))
        return existing;
    Route* route = CreateRoute(ends.sourceIndex, ends.source, ends.destinationIndex, ends.destination);
    if (!route)
        engine.LogWarning(prefix + ": Unable to create route");
    return route;
}

} // namespace core
