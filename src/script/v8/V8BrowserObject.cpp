#include "script/v8/V8BrowserObject.h"

#include <string>
#include <vector>

#include "core/fields/FieldCodes.h"
#include "core/fields/MFString.h"
#include "core/fields/MFURL.h"
#include "core/module/BrowserContext.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/MFNodeDataType.h"
#include "core/nodetable/NodeCategories.h"
#include "core/routes/CreateRoute.h"
#include "core/routes/Route.h"
#include "core/scene/RootNode.h"
#include "script/bindings/ScriptBrowserObjects.h"
#include "script/bindings/ScriptSceneObjects.h"
#include "script/v8/V8EngineWrapper.h"
#include "script/v8/V8FieldObjects.h"
#include "script/v8/V8NodeObjects.h"
#include "script/v8/V8SceneObjects.h"
#include "script/v8/V8SceneText.h"

namespace core {

namespace {

using Call = v8::FunctionCallbackInfo<v8::Value>;
using Get = v8::PropertyCallbackInfo<v8::Value>;


NodeBase* ScriptNodeOf(v8::Isolate* isolate) {
    return V8EngineWrapper::Current(isolate).GetScriptNode();
}

// The strings of an MFString object; false for any other value.
bool StringsOf(v8::Local<v8::Value> value, std::vector<std::string>& strings) {
    V8ObjectRecord* record = V8EngineWrapper::RecordOf(value);
    NodeField* field = record && record->element < 0 && record->value ? record->value->field.get() : nullptr;
    if (!field || (record->typeCode != FieldCode::MFString && record->typeCode != FieldCode::MFURL))
        return false;
    if (field->GetType() == FieldCode::MFString) {
        strings = static_cast<MFString*>(field)->GetValue();
    } else if (field->GetType() == FieldCode::MFURL) {
        for (const UrlEntry& entry : static_cast<MFURL*>(field)->GetValue())
            strings.push_back(entry.url);
    }
    return true;
}

// A URL argument: the first string of an MFString (empty for an empty list), else the value's string form.
std::string UrlArgument(v8::Isolate* isolate, v8::Local<v8::Value> value) {
    std::vector<std::string> strings;
    if (StringsOf(value, strings))
        return strings.empty() ? std::string() : strings.front();
    return V8TextOf(isolate, value);
}

double FrameRate(V8EngineWrapper& engine) {
    BrowserContext* browser = engine.GetBrowserContext();
    // In single precision, as the frame time is kept; before the first frame it is 0 and the rate infinite.
    const float frame = browser ? static_cast<float>(browser->GetFrameTime()) : 0.0f;
    return static_cast<double>(1.0f / frame);
}

std::string WorldUrl(NodeBase* scriptNode) {
    return ScriptShownWorldUrl(scriptNode, ScriptCurrentSceneNode(scriptNode));
}

// ---- members: each is a property and a get... method ----

void Name(v8::ReturnValue<v8::Value> result, v8::Isolate* isolate) {
    result.Set(V8String(isolate, ScriptBrowserName(ScriptNodeOf(isolate))));
}
void Version(v8::ReturnValue<v8::Value> result, v8::Isolate* isolate) {
    result.Set(V8String(isolate, ScriptBrowserVersion(ScriptNodeOf(isolate))));
}
void CurrentFrameRate(v8::ReturnValue<v8::Value> result, v8::Isolate* isolate) {
    result.Set(FrameRate(V8EngineWrapper::Current(isolate)));
}
void CurrentSpeed(v8::ReturnValue<v8::Value> result, v8::Isolate* isolate) {
    result.Set(ScriptCurrentSpeed(ScriptNodeOf(isolate)));
}
void Description(v8::ReturnValue<v8::Value> result, v8::Isolate* isolate) {
    result.Set(V8String(isolate, ScriptDescription(ScriptNodeOf(isolate))));
}
void WorldUrlMember(v8::ReturnValue<v8::Value> result, v8::Isolate* isolate) {
    result.Set(V8String(isolate, WorldUrl(ScriptNodeOf(isolate))));
}
void CurrentScene(v8::ReturnValue<v8::Value> result, v8::Isolate* isolate) {
    result.Set(CurrentSceneToV8(V8EngineWrapper::Current(isolate)));
}
void SupportedProfiles(v8::ReturnValue<v8::Value> result, v8::Isolate* isolate) {
    result.Set(SupportedProfilesToV8(V8EngineWrapper::Current(isolate)));
}
void SupportedComponents(v8::ReturnValue<v8::Value> result, v8::Isolate* isolate) {
    result.Set(SupportedComponentsToV8(V8EngineWrapper::Current(isolate)));
}

using Member = void (*)(v8::ReturnValue<v8::Value>, v8::Isolate*);

template <Member M> void AsProperty(v8::Local<v8::Name>, const Get& info) {
    M(info.GetReturnValue(), info.GetIsolate());
}
template <Member M> void AsMethod(const Call& info) {
    M(info.GetReturnValue(), info.GetIsolate());
}

// ---- methods ----

void NoOp(const Call&) {}

// The arguments' string forms joined by blanks.
std::string PrintedText(const Call& info) {
    std::string line;
    for (int i = 0; i < info.Length(); ++i) {
        if (i > 0)
            line += ' ';
        line += V8TextOf(info.GetIsolate(), info[i]);
    }
    return line;
}

// print continues the log's line; println ends it.
void Print(const Call& info) {
    V8EngineWrapper::Current(info.GetIsolate()).PrintText(PrintedText(info));
}

void PrintLine(const Call& info) {
    V8EngineWrapper::Current(info.GetIsolate()).Print(PrintedText(info));
}

void SetDescription(const Call& info) {
    if (info.Length() > 0)
        SetScriptDescription(ScriptNodeOf(info.GetIsolate()), V8TextOf(info.GetIsolate(), info[0]));
}

// A number as the script's own String(number) writes it.
std::string V8NumberText(double value) {
    v8::Isolate* isolate = v8::Isolate::GetCurrent();
    return V8TextOf(isolate, v8::Number::New(isolate, value));
}

void GetRenderingProperty(const Call& info) {
    v8::Isolate* isolate = info.GetIsolate();
    if (info.Length() > 0)
        info.GetReturnValue().Set(V8String(
            isolate, RenderingPropertyText(ScriptNodeOf(isolate), V8TextOf(isolate, info[0]), &V8NumberText)));
}

void AddRoute(const Call& info) {
    AddRouteFromScript(info, V8EngineWrapper::Current(info.GetIsolate()), "Browser.addRoute");
}

// deleteRoute(fromNode, fromField, toNode, toField): the first route that joins the two fields goes.
void DeleteRoute(const Call& info) {
    static const RouteWarnings kWarnings{"Browser.deleteRoute(...) requires 4 parameters",
                                         "Browser.deleteRoute(...) requires first parameter to be node",
                                         "Unknown 'from' field ",
                                         "Browser.deleteRoute(...) requires third parameter to be node",
                                         "Unknown 'to' field "};
    RouteEnds ends;
    if (!RouteEndsFromScript(info, V8EngineWrapper::Current(info.GetIsolate()), kWarnings, ends))
        return;
    if (Route* route = FindRoute(ends.source, ends.sourceIndex, ends.destination, ends.destinationIndex)) {
        route->Disconnect();
        delete route;
    }
}

// createVrmlFromString(text): an MFNode of the nodes the text makes, classic encoding first.
void CreateVrmlFromString(const Call& info) {
    if (info.Length() != 1)
        return;
    V8EngineWrapper& engine = V8EngineWrapper::Current(info.GetIsolate());
    const std::string text = V8TextOf(info.GetIsolate(), info[0]);
    MFNodeDataType<NodeCategoryAnyNode> holder(engine.GetScriptNode());
    if (!NodesFromSceneText(engine.GetScriptNode(), text, holder, SceneTextReaders::ClassicThenXml)) {
        const std::string unreadable = SceneTextUnreadableBecause(engine.GetScriptNode());
        engine.LogWarning(unreadable.empty() ? "Unable to parse \"" + text + "\""
                                             : "Browser.createVrmlFromString() made no nodes: " + unreadable);
        return;
    }
    info.GetReturnValue().Set(NodeListToV8(engine, holder.GetNodes()));
}

// createX3DFromString(text): an X3DScene of a new root read from the text.
void CreateX3DFromString(const Call& info) {
    if (info.Length() != 1)
        return;
    V8EngineWrapper& engine = V8EngineWrapper::Current(info.GetIsolate());
    const std::string text = V8TextOf(info.GetIsolate(), info[0]);
    if (text.empty())
        return;
    bool read = false;
    SPtr<RootNode> root = ReadSceneForScript(engine.GetScriptNode(), text, read);
    if (!read) {
        engine.LogWarning("Unable to parse \"" + text + "\"");
        return;
    }
    info.GetReturnValue().Set(SceneToV8(engine, root.Get()));
}

// createVrmlFromURL(urls, node, eventName): the nodes of the first URL go to the node's field of that name.
void CreateVrmlFromUrl(const Call& info) {
    std::vector<std::string> urls;
    NodeBase* node = nullptr;
    if (info.Length() != 3 || !StringsOf(info[0], urls) || urls.empty() || !V8NodeOf(info[1], node))
        return;
    LoadNodesForScript(ScriptNodeOf(info.GetIsolate()), urls.front(), node, V8TextOf(info.GetIsolate(), info[2]));
}

// createX3DFromURL(url): an X3DScene of a new root read before the call returns (empty when it failed).
void CreateX3DFromUrl(const Call& info) {
    if (info.Length() < 1)
        return;
    V8EngineWrapper& engine = V8EngineWrapper::Current(info.GetIsolate());
    std::string warning;
    SPtr<RootNode> root = LoadSceneForScript(engine.GetScriptNode(), UrlArgument(info.GetIsolate(), info[0]), warning);
    if (!warning.empty())
        engine.LogWarning(warning);
    info.GetReturnValue().Set(SceneToV8(engine, root.Get()));
}

// loadURL(url, parameters): the shared policy decides what opens and where.
void LoadUrl(const Call& info) {
    if (info.Length() < 1)
        return;
    V8EngineWrapper& engine = V8EngineWrapper::Current(info.GetIsolate());
    v8::Isolate* isolate = info.GetIsolate();
    std::vector<std::string> parameters;
    if (info.Length() == 2 && !StringsOf(info[1], parameters))
        parameters.push_back(V8TextOf(isolate, info[1]));
    const std::string url = UrlArgument(isolate, info[0]);
    if (url.empty())
        return;
    const std::string refusal = OpenScriptUrl(engine.GetScriptNode(), url, ScriptUrlTarget(parameters, true),
                                                ScriptBindRequest::FromScriptParents);
    if (!refusal.empty())
        engine.LogWarning(refusal);
}

// loadURLString(url): the text of a web document, "" when it cannot be had.
void LoadUrlString(const Call& info) {
    if (info.Length() < 1)
        return;
    const std::string url = UrlArgument(info.GetIsolate(), info[0]);
    if (!url.empty())
        info.GetReturnValue().Set(V8String(info.GetIsolate(), FetchScriptUrlText(ScriptNodeOf(info.GetIsolate()), url)));
}

// replaceWorld(nodes or scene): a new world of copies of the nodes (a scene: of its root nodes).
void ReplaceWorld(const Call& info) {
    if (info.Length() < 1)
        return;
    V8EngineWrapper& engine = V8EngineWrapper::Current(info.GetIsolate());
    std::vector<NodeBase*> nodes;
    V8ObjectRecord* record = V8EngineWrapper::RecordOf(info[0]);
    if (record && record->typeCode == FieldCode::MFNode && record->element < 0 && record->value &&
        record->value->field) {
        for (const SPtr<NodeBase>& node : static_cast<MFGenericNode*>(record->value->field.get())->GetNodes())
            nodes.push_back(node.Get());
    } else if (auto* root = dynamic_cast<RootNode*>(V8SceneNodeOf(engine, info[0]))) {
        for (const SPtr<NodeBase>& node : root->GetChildren().GetNodes())
            nodes.push_back(node.Get());
    } else {
        return;
    }
    ReplaceWorldWithCopies(engine.GetScriptNode(), nodes);
}

struct BrowserProperty {
    const char* name;
    v8::AccessorNameGetterCallback getter;
};

const BrowserProperty kProperties[] = {
    {"name", &AsProperty<&Name>},
    {"version", &AsProperty<&Version>},
    {"currentSpeed", &AsProperty<&CurrentSpeed>},
    {"currentFrameRate", &AsProperty<&CurrentFrameRate>},
    {"description", &AsProperty<&Description>},
    {"supportedComponents", &AsProperty<&SupportedComponents>},
    {"supportedProfiles", &AsProperty<&SupportedProfiles>},
    {"currentScene", &AsProperty<&CurrentScene>},
};

struct BrowserMethod {
    const char* name;
    v8::FunctionCallback callback;
};

const BrowserMethod kMethods[] = {
    {"addBrowserListener", &NoOp},
    {"addRoute", &AddRoute},
    {"createVrmlFromString", &CreateVrmlFromString},
    {"createVrmlFromURL", &CreateVrmlFromUrl},
    {"createX3DFromString", &CreateX3DFromString},
    {"createX3DFromURL", &CreateX3DFromUrl},
    {"deleteRoute", &DeleteRoute},
    {"getName", &AsMethod<&Name>},
    {"getVersion", &AsMethod<&Version>},
    {"getCurrentSpeed", &AsMethod<&CurrentSpeed>},
    {"getCurrentFrameRate", &AsMethod<&CurrentFrameRate>},
    {"getDescription", &AsMethod<&Description>},
    {"getWorldURL", &AsMethod<&WorldUrlMember>},
    {"getRenderingProperty", &GetRenderingProperty},
    {"loadURL", &LoadUrl},
    {"loadURLString", &LoadUrlString},
    {"print", &Print},
    {"println", &PrintLine},
    {"removeBrowserListener", &NoOp},
    {"replaceWorld", &ReplaceWorld},
    {"setDescription", &SetDescription},
};

void ReturnBrowserReceiver(const Call& info) {
    info.GetReturnValue().Set(info.This());
}

} // namespace

// A class of no name whose one instance is the global Browser: the properties on the instance, the methods
// on the prototype.
void InstallBrowserObject(V8EngineWrapper& engine, v8::Local<v8::ObjectTemplate> global) {
    v8::Isolate* isolate = engine.GetIsolate();
    v8::Local<v8::External> data = engine.GetData();
    v8::Local<v8::FunctionTemplate> browser = v8::FunctionTemplate::New(isolate, &ReturnBrowserReceiver);
    v8::Local<v8::ObjectTemplate> instance = browser->InstanceTemplate();
    for (const BrowserProperty& property : kProperties)
        instance->SetAccessor(V8String(isolate, property.name), property.getter, nullptr, data);
    v8::Local<v8::ObjectTemplate> prototype = browser->PrototypeTemplate();
    for (const BrowserMethod& method : kMethods)
        prototype->Set(isolate, method.name, v8::FunctionTemplate::New(isolate, method.callback, data));
    engine.SetLazyGlobal(global, "Browser", instance);
}

} // namespace core
