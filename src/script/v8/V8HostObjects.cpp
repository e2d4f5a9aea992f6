#include "script/v8/V8HostObjects.h"

#include "script/v8/V8BrowserObject.h"
#include "script/v8/V8EngineWrapper.h"
#include "script/v8/V8FieldObjects.h"
#include "script/v8/V8SceneObjects.h"

namespace core {

namespace {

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
    InstallSceneClasses(engine);
    InstallBrowserObject(engine, global);

    v8::Local<v8::ObjectTemplate> constants = v8::ObjectTemplate::New(isolate);
    for (const ConstantEntry& entry : kX3DConstants)
        constants->SetAccessor(V8String(isolate, entry.name), &ConstantMember, nullptr,
                               v8::Integer::New(isolate, entry.value));
    engine.SetLazyGlobal(global, "X3DConstants", constants);
}

} // namespace core
