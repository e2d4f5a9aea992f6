#include "core/abstract/AbstractTypes.h"

#include <array>

namespace core {

namespace {

constexpr std::array<std::string_view, AbstractTypes::kCount> kAbstractTypeNames = {
    "X3DAppearanceNode",
    "X3DAppearanceChildNode",
    "X3DBackgroundNode",
    "X3DBindableNode",
    "X3DBoundedObject",
    "X3DChaserNode",
    "X3DChildNode",
    "X3DColorNode",
    "X3DComposedGeometryNode",
    "X3DCoordinateNode",
    "X3DDamperNode",
    "X3DDragSensorNode",
    "X3DDragSensor2DNode",
    "X3DEnvironmentalSensorNode",
    "X3DEnvironmentTextureNode",
    "X3DFogObject",
    "X3DFollowerNode",
    "X3DFontStyleNode",
    "X3DGeometricPropertyNode",
    "X3DGeometryNode",
    "X3DGeometry3DNode",
    "X3DGroupingNode",
    "X3DInfoNode",
    "X3DInterpolatorNode",
    "X3DKeyDeviceSensorNode",
    "X3DLayerNode",
    "X3DLayoutNode",
    "X3DLightNode",
    "X3DMaterialNode",
    "X3DMetadataObject",
    "X3DNBodyCollidableNode",
    "X3DNBodyCollisionSpaceNode",
    "X3DNetworkSensorNode",
    "X3DNode",
    "X3DNormalNode",
    "X3DNurbsControlCurveNode",
    "X3DNurbsSurfaceGeometryNode",
    "X3DParametricGeometryNode",
    "X3DParticleEmitterNode",
    "X3DParticlePhysicsModelNode",
    "X3DPickableObject",
    "X3DPickingNode",
    "X3DPointingDeviceSensorNode",
    "X3DProductStructureChildNode",
    "X3DProgrammableShaderObject",
    "X3DPrototypeInstance",
    "X3DRigidJointNode",
    "X3DScriptNode",
    "X3DSensorNode",
    "X3DSequencerNode",
    "X3DShaderNode",
    "X3DShapeNode",
    "X3DSoundNode",
    "X3DSoundSourceNode",
    "X3DTextureCoordinateNode",
    "X3DTextureNode",
    "X3DTexture2DNode",
    "X3DTexture3DNode",
    "X3DTextureTransformNode",
    "X3DTimeDependentNode",
    "X3DTouchSensorNode",
    "X3DTriggerNode",
    "X3DUrlObject",
    "X3DVertexAttributeNode",
    "X3DViewpointNode",
    "X3DViewportNode",
};

} // namespace

std::string_view AbstractTypes::GetName(int32_t code) {
    if (code < 0 || code >= kCount)
        return {};
    return kAbstractTypeNames[static_cast<size_t>(code)];
}

int32_t AbstractTypes::FindCode(std::string_view name) {
    for (size_t i = 0; i < kAbstractTypeNames.size(); ++i) {
        if (kAbstractTypeNames[i] == name)
            return static_cast<int32_t>(i);
    }
    return -1;
}

} // namespace core
