#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <v8.h>

#include "core/module/SPtr.h"

namespace core {

class NodeBase;
class NodeData;
class Route;
class ScriptRouteHandle;
class V8EngineWrapper;
struct V8HostRecord;

// The class slots of the host classes that show no field, after the last field type code.
namespace V8HostClass {
enum : int {
    Scene = 56,
    Route = 57,
    FieldDefinition = 58,
    ProtoDeclaration = 59,
    ExternProtoDeclaration = 60,
    ComponentInfo = 61,
    ProfileInfo = 62,
    // After the field types' last slot (63, no type): the handlers of route lists.
    RouteList = 64,
};
} // namespace V8HostClass

// A new object of the host class over the record; empty without the class.
v8::Local<v8::Object> WrapHost(V8EngineWrapper& engine, int classCode, std::unique_ptr<V8HostRecord> host);

// A new X3DRoute object for the route of the handle, as the engine's script holds it.
v8::Local<v8::Value> RouteHandleToV8(V8EngineWrapper& engine, const ScriptRouteHandle& handle);

// Builds the X3DScene, route, field-definition, declaration and information classes of the engine; they
// have no global names (scripts get their objects from Browser and from each other).
void InstallSceneClasses(V8EngineWrapper& engine);

// An X3DScene object for the Script node's own scene, found again through the node on every use.
v8::Local<v8::Value> CurrentSceneToV8(V8EngineWrapper& engine);
// An X3DScene object that keeps the scene (a root a script made) alive.
v8::Local<v8::Value> SceneToV8(V8EngineWrapper& engine, NodeBase* root);
// The scene of an X3DScene object (a root, or the Script node's scene); null for other values or a scene gone.
NodeBase* V8SceneNodeOf(V8EngineWrapper& engine, v8::Local<v8::Value> value);

// An array of new field-definition objects, one per field of the node type's table (empty for none).
v8::Local<v8::Value> FieldDefinitionsToV8(V8EngineWrapper& engine, const NodeData* table);

// Browser.supportedProfiles and Browser.supportedComponents: arrays of new information objects.
v8::Local<v8::Value> SupportedProfilesToV8(V8EngineWrapper& engine);
v8::Local<v8::Value> SupportedComponentsToV8(V8EngineWrapper& engine);


// The two ends a script's call (fromNode, fromField, toNode, toField) names: output and input fields, by
// their own names or their "_changed" and "set_" forms.
struct RouteEnds {
    NodeBase* source = nullptr;
    uint16_t sourceIndex = 0;
    NodeBase* destination = nullptr;
    uint16_t destinationIndex = 0;
};
// The warnings for a call that names no route, in the order of the checks; the field names follow the
// unknown-field texts in double quotes.
struct RouteWarnings {
    std::string count, first, unknownFrom, third, unknownTo;
};
// False, after the warning of the first check that fails, when the call names no route.
bool RouteEndsFromScript(const v8::FunctionCallbackInfo<v8::Value>& info, V8EngineWrapper& engine,
                         const RouteWarnings& warnings, RouteEnds& ends);

// Makes the route that a script's call (fromNode, fromField, toNode, toField) asks for; null, after a warning
// that begins with the prefix, when the arguments name no route that can be made.
Route* AddRouteFromScript(const v8::FunctionCallbackInfo<v8::Value>& info, V8EngineWrapper& engine,
                          const std::string& prefix);

} // namespace core
