#include "script/v8/V8HostObjects.h"

#include <string>

#include <vector>

#include "core/fields/FieldCodes.h"
#include "core/fields/NodeField.h"
#include "core/module/BrowserContext.h"
#include "core/node/NodeBase.h"
#include "core/routes/CreateRoute.h"
#include "core/routes/FieldRouteList.h"
#include "core/routes/Route.h"
#include "script/v8/V8EngineWrapper.h"
#include "script/v8/V8NodeObjects.h"
#include "script/v8/V8SceneText.h"

namespace core {

namespace {

constexpr const char* kBrowserName = "Kelvra Player (64-bit)";
constexpr const char* kBrowserVersion = "1.0";

// The engine of the context that calls: the object and its methods serve every context of the isolate.
V8EngineWrapper& EngineOf(const v8::FunctionCallbackInfo<v8::Value>& info) {
    return V8EngineWrapper::Current(info.GetIsolate());
}
V8EngineWrapper& EngineOf(const v8::PropertyCallbackInfo<v8::Value>& info) {
    return V8EngineWrapper::Current(info.GetIsolate());
}

std::string JoinArguments(const v8::FunctionCallbackInfo<v8::Value>& info) {
    std::string line;
    for (int i = 0; i < info.Length(); ++i) {
        v8::String::Utf8Value text(info.GetIsolate(), info[i]);
        if (*text)
            line.append(*text, static_cast<size_t>(text.length()));
    }
    return line;
}

double FrameRate(V8EngineWrapper& engine) {
    BrowserContext* browser = engine.GetBrowserContext();
    const double frame = browser ? browser->GetFrameTime() : 0.0;
    return frame > 0 ? 1.0 / frame : 0.0;
}

void GetName(const v8::FunctionCallbackInfo<v8::Value>& info) {
    info.GetReturnValue().Set(v8::String::NewFromUtf8(info.GetIsolate(), kBrowserName).ToLocalChecked());
}
void GetVersion(const v8::FunctionCallbackInfo<v8::Value>& info) {
    info.GetReturnValue().Set(v8::String::NewFromUtf8(info.GetIsolate(), kBrowserVersion).ToLocalChecked());
}
void GetCurrentTime(const v8::FunctionCallbackInfo<v8::Value>& info) {
    info.GetReturnValue().Set(EngineOf(info).EventTime());
}
void GetCurrentFrameRate(const v8::FunctionCallbackInfo<v8::Value>& info) {
    info.GetReturnValue().Set(FrameRate(EngineOf(info)));
}
// Browser.print writes without a line end; the log takes whole lines, so both write one line.
void BrowserPrint(const v8::FunctionCallbackInfo<v8::Value>& info) {
    EngineOf(info).Print(JoinArguments(info));
}

void NameMember(v8::Local<v8::Name>, const v8::PropertyCallbackInfo<v8::Value>& info) {
    info.GetReturnValue().Set(v8::String::NewFromUtf8(info.GetIsolate(), kBrowserName).ToLocalChecked());
}
void VersionMember(v8::Local<v8::Name>, const v8::PropertyCallbackInfo<v8::Value>& info) {
    info.GetReturnValue().Set(v8::String::NewFromUtf8(info.GetIsolate(), kBrowserVersion).ToLocalChecked());
}
void CurrentTimeMember(v8::Local<v8::Name>, const v8::PropertyCallbackInfo<v8::Value>& info) {
    info.GetReturnValue().Set(EngineOf(info).EventTime());
}
void FrameRateMember(v8::Local<v8::Name>, const v8::PropertyCallbackInfo<v8::Value>& info) {
    info.GetReturnValue().Set(FrameRate(EngineOf(info)));
}

std::string TextOf(v8::Isolate* isolate, v8::Local<v8::Value> value) {
    v8::String::Utf8Value text(isolate, value);
    return *text ? std::string(*text, static_cast<size_t>(text.length())) : std::string();
}

// The node's field as a route end names it: the field, or its "_changed" (output) or "set_" (input) form.
uint16_t RouteFieldIndex(NodeBase& node, const std::string& name, bool output) {
    uint16_t index = node.GetFieldIndex(name);
    const std::string prefix = "set_", suffix = "_changed";
    if (index == kNoFieldIndex && !output && name.rfind(prefix, 0) == 0)
        index = node.GetFieldIndex(name.substr(prefix.size()));
    if (index == kNoFieldIndex && output && name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        index = node.GetFieldIndex(name.substr(0, name.size() - suffix.size()));
    return index;
}

// Browser.addRoute(fromNode, fromField, toNode, toField) and Browser.deleteRoute with the same arguments.
void ChangeRoute(const v8::FunctionCallbackInfo<v8::Value>& info, bool add) {
    V8EngineWrapper& engine = EngineOf(info);
    v8::Isolate* isolate = info.GetIsolate();
    const std::string prefix = add ? "Browser.addRoute" : "Browser.deleteRoute";
    if (info.Length() != 4) {
        engine.LogWarning(add ? "Browser.addRoute requires 4 parameters" : "Browser.deleteRoute(...) requires 4 parameters");
        return;
    }
    NodeBase* source = nullptr;
    NodeBase* destination = nullptr;
    if (!V8NodeOf(info[0], source) || !V8NodeOf(info[2], destination)) {
        engine.LogWarning(prefix + ": Unable to create route");
        return;
    }
    const std::string fromField = TextOf(isolate, info[1]);
    const std::string toField = TextOf(isolate, info[3]);
    const uint16_t sourceIndex = RouteFieldIndex(*source, fromField, true);
    const uint16_t destIndex = RouteFieldIndex(*destination, toField, false);
    if (sourceIndex == kNoFieldIndex) {
        engine.LogWarning(prefix + ": Unknown 'from' field \"" + fromField + "\"");
        return;
    }
    if (destIndex == kNoFieldIndex) {
        engine.LogWarning(prefix + ": Unknown 'to' field \"" + toField + "\"");
        return;
    }
    NodeField* sourceField = source->GetField(sourceIndex);
    FieldRouteList* routes = sourceField ? sourceField->GetRouteList() : nullptr;
    for (size_t i = 0; routes && i < routes->GetRouteCount(); ++i) {
        Route* route = routes->GetRoute(i);
        if (route && route->GetDestinationNode() == destination && route->GetDestinationIndex() == destIndex) {
            if (!add) {
                route->Disconnect();
                delete route;
            }
            return;
        }
    }
    if (add && !CreateRoute(sourceIndex, source, destIndex, destination))
        engine.LogWarning(prefix + ": Unable to create route");
}

void AddRoute(const v8::FunctionCallbackInfo<v8::Value>& info) {
    ChangeRoute(info, true);
}
void DeleteRoute(const v8::FunctionCallbackInfo<v8::Value>& info) {
    ChangeRoute(info, false);
}

// Browser.createVrmlFromString(text): an MFNode of the nodes the text makes.
void CreateVrmlFromString(const v8::FunctionCallbackInfo<v8::Value>& info) {
    V8EngineWrapper& engine = EngineOf(info);
    v8::Isolate* isolate = info.GetIsolate();
    const std::string text = info.Length() > 0 ? TextOf(isolate, info[0]) : std::string();
    std::vector<SPtr<NodeBase>> nodes;
    if (!NodesFromSceneText(engine.GetScriptNode(), text, nodes))
        engine.LogWarning("Unable to parse \"" + text + "\"");
    v8::Local<v8::FunctionTemplate> list = engine.GetClassTemplate(FieldCode::MFNode);
    v8::Local<v8::Function> constructor;
    v8::Local<v8::Object> result;
    if (!list->GetFunction(engine.GetContext()).ToLocal(&constructor) ||
        !constructor->NewInstance(engine.GetContext()).ToLocal(&result))
        return;
    for (uint32_t i = 0; i < nodes.size(); ++i) {
        if (result->Set(engine.GetContext(), i, NodeToV8(engine, nodes[i].Get())).IsNothing())
            return;
    }
    info.GetReturnValue().Set(result);
}

struct ConstantEntry {
    const char* name;
    int value;
};

// Browser events and load states, the field types (their type codes), the abstract node types in their
// alphabetical order and the access types.
constexpr ConstantEntry kX3DConstants[] = {
    {"INITIALIZED_EVENT", 0}, {"SHUTDOWN_EVENT", 1}, {"CONNECTION_ERROR", 2}, {"INITIALIZED_ERROR", 3},
    {"NOT_STARTED_STATE", 4}, {"IN_PROGRESS_STATE", 5}, {"COMPLETE_STATE", 6}, {"FAILED_STATE", 7},
    {"SFBool", 0}, {"SFColor", 7}, {"SFColorRGBA", 15}, {"SFDouble", 18}, {"SFFloat", 1}, {"SFImage", 9},
    {"SFInt32", 3}, {"SFMatrix3d", 22}, {"SFMatrix3f", 16}, {"SFMatrix4d", 23}, {"SFMatrix4f", 17},
    {"SFNode", 10}, {"SFRotation", 8}, {"SFString", 4}, {"SFURL", 13}, {"SFTime", 2}, {"SFVec2d", 19},
    {"SFVec2f", 6}, {"SFVec3d", 20}, {"SFVec3f", 5}, {"SFVec4d", 21}, {"SFVec4f", 14},
    {"MFBool", 32}, {"MFColor", 39}, {"MFColorRGBA", 47}, {"MFDouble", 50}, {"MFFloat", 33}, {"MFImage", 41},
    {"MFInt32", 35}, {"MFMatrix3d", 54}, {"MFMatrix3f", 48}, {"MFMatrix4d", 55}, {"MFMatrix4f", 49},
    {"MFNode", 42}, {"MFRotation", 40}, {"MFScript", 44}, {"MFString", 36}, {"MFURL", 45}, {"MFTime", 34},
    {"MFVec2d", 51}, {"MFVec2f", 38}, {"MFVec3d", 52}, {"MFVec3f", 37}, {"MFVec4d", 53}, {"MFVec4f", 46},
    {"X3DAppearanceNode", 0}, {"X3DAppearanceChildNode", 1}, {"X3DBackgroundNode", 2}, {"X3DBindableNode", 3},
    {"X3DBoundedObject", 4}, {"X3DChaserNode", 5}, {"X3DChildNode", 6}, {"X3DColorNode", 7},
    {"X3DComposedGeometryNode", 8}, {"X3DCoordinateNode", 9}, {"X3DDamperNode", 10}, {"X3DDragSensorNode", 11},
    {"X3DDragSensor2DNode", 12}, {"X3DEnvironmentalSensorNode", 13}, {"X3DEnvironmentTextureNode", 14},
    {"X3DFogObject", 15}, {"X3DFollowerNode", 16}, {"X3DFontStyleNode", 17}, {"X3DGeometricPropertyNode", 18},
    {"X3DGeometryNode", 19}, {"X3DGeometry3DNode", 20}, {"X3DGroupingNode", 21}, {"X3DInfoNode", 22},
    {"X3DInterpolatorNode", 23}, {"X3DKeyDeviceSensorNode", 24}, {"X3DLayerNode", 25}, {"X3DLayoutNode", 26},
    {"X3DLightNode", 27}, {"X3DMaterialNode", 28}, {"X3DMetadataObject", 29}, {"X3DNBodyCollidableNode", 30},
    {"X3DNBodyCollisionSpaceNode", 31}, {"X3DNetworkSensorNode", 32}, {"X3DNode", 33}, {"X3DNormalNode", 34},
    {"X3DNurbsControlCurveNode", 35}, {"X3DNurbsSurfaceGeometryNode", 36}, {"X3DParametricGeometryNode", 37},
    {"X3DParticleEmitterNode", 38}, {"X3DParticlePhysicsModelNode", 39}, {"X3DPickableObject", 40},
    {"X3DPickingNode", 41}, {"X3DPointingDeviceSensorNode", 42}, {"X3DProductStructureChildNode", 43},
    {"X3DProgrammableShaderObject", 44}, {"X3DPrototypeInstance", 45}, {"X3DRigidJointNode", 46},
    {"X3DScriptNode", 47}, {"X3DSensorNode", 48}, {"X3DSequencerNode", 49}, {"X3DShaderNode", 50},
    {"X3DShapeNode", 51}, {"X3DSoundNode", 52}, {"X3DSoundSourceNode", 53}, {"X3DTextureCoordinateNode", 54},
    {"X3DTextureNode", 55}, {"X3DTexture2DNode", 56}, {"X3DTexture3DNode", 57}, {"X3DTextureTransformNode", 58},
    {"X3DTimeDependentNode", 59}, {"X3DTouchSensorNode", 60}, {"X3DTriggerNode", 61}, {"X3DUrlObject", 62},
    {"X3DVertexAttributeNode", 63}, {"X3DViewpointNode", 64}, {"X3DViewportNode", 65},
    {"inputOnly", 1}, {"outputOnly", 2}, {"inputOutput", 3}, {"initializeOnly", 0},
};

void ConstantMember(v8::Local<v8::Name>, const v8::PropertyCallbackInfo<v8::Value>& info) {
    info.GetReturnValue().Set(info.Data());
}

} // namespace

void InstallHostObjects(V8EngineWrapper& engine, v8::Local<v8::ObjectTemplate> global) {
    v8::Isolate* isolate = engine.GetIsolate();
    v8::Local<v8::External> data = engine.GetData();
    v8::Local<v8::ObjectTemplate> browser = v8::ObjectTemplate::New(isolate);
    browser->SetAccessor(v8::String::NewFromUtf8Literal(isolate, "name"), &NameMember, nullptr, data);
    browser->SetAccessor(v8::String::NewFromUtf8Literal(isolate, "version"), &VersionMember, nullptr, data);
    browser->SetAccessor(v8::String::NewFromUtf8Literal(isolate, "currentTime"), &CurrentTimeMember, nullptr, data);
    browser->SetAccessor(v8::String::NewFromUtf8Literal(isolate, "currentFrameRate"), &FrameRateMember, nullptr,
                         data);
    browser->Set(isolate, "getName", v8::FunctionTemplate::New(isolate, &GetName, data));
    browser->Set(isolate, "getVersion", v8::FunctionTemplate::New(isolate, &GetVersion, data));
    browser->Set(isolate, "getCurrentTime", v8::FunctionTemplate::New(isolate, &GetCurrentTime, data));
    browser->Set(isolate, "getCurrentFrameRate", v8::FunctionTemplate::New(isolate, &GetCurrentFrameRate, data));
    browser->Set(isolate, "print", v8::FunctionTemplate::New(isolate, &BrowserPrint, data));
    browser->Set(isolate, "println", v8::FunctionTemplate::New(isolate, &BrowserPrint, data));
    browser->Set(isolate, "addRoute", v8::FunctionTemplate::New(isolate, &AddRoute, data));
    browser->Set(isolate, "deleteRoute", v8::FunctionTemplate::New(isolate, &DeleteRoute, data));
    browser->Set(isolate, "createVrmlFromString", v8::FunctionTemplate::New(isolate, &CreateVrmlFromString, data));
    engine.SetLazyGlobal(global, "Browser", browser);

    v8::Local<v8::ObjectTemplate> constants = v8::ObjectTemplate::New(isolate);
    for (const ConstantEntry& entry : kX3DConstants)
        constants->SetAccessor(v8::String::NewFromUtf8(isolate, entry.name).ToLocalChecked(), &ConstantMember, nullptr,
                               v8::Integer::New(isolate, entry.value));
    engine.SetLazyGlobal(global, "X3DConstants", constants);
}

} // namespace core
