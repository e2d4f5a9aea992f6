#pragma once

#include <cstdint>
#include <string_view>

namespace core {

// The abstract X3D node types, one number space that nodes answer through GetTypes and IsOfType and that
// the script interfaces publish under the X3D names. These are neither node type numbers nor node
// categories.
class AbstractTypes {
public:
    enum Code : int32_t {
        AppearanceNode = 0,
        AppearanceChildNode = 1,
        BackgroundNode = 2,
        BindableNode = 3,
        BoundedObject = 4,
        ChaserNode = 5,
        ChildNode = 6,
        ColorNode = 7,
        ComposedGeometryNode = 8,
        CoordinateNode = 9,
        DamperNode = 10,
        DragSensorNode = 11,
        DragSensor2DNode = 12,
        EnvironmentalSensorNode = 13,
        EnvironmentTextureNode = 14,
        FogObject = 15,
        FollowerNode = 16,
        FontStyleNode = 17,
        GeometricPropertyNode = 18,
        GeometryNode = 19,
        Geometry3DNode = 20,
        GroupingNode = 21,
        InfoNode = 22,
        InterpolatorNode = 23,
        KeyDeviceSensorNode = 24,
        LayerNode = 25,
        LayoutNode = 26,
        LightNode = 27,
        MaterialNode = 28,
        MetadataObject = 29,
        NBodyCollidableNode = 30,
        NBodyCollisionSpaceNode = 31,
        NetworkSensorNode = 32,
        Node = 33,
        NormalNode = 34,
        NurbsControlCurveNode = 35,
        NurbsSurfaceGeometryNode = 36,
        ParametricGeometryNode = 37,
        ParticleEmitterNode = 38,
        ParticlePhysicsModelNode = 39,
        PickableObject = 40,
        PickingNode = 41,
        PointingDeviceSensorNode = 42,
        ProductStructureChildNode = 43,
        ProgrammableShaderObject = 44,
        PrototypeInstance = 45,
        RigidJointNode = 46,
        ScriptNode = 47,
        SensorNode = 48,
        SequencerNode = 49,
        ShaderNode = 50,
        ShapeNode = 51,
        SoundNode = 52,
        SoundSourceNode = 53,
        TextureCoordinateNode = 54,
        TextureNode = 55,
        Texture2DNode = 56,
        Texture3DNode = 57,
        TextureTransformNode = 58,
        TimeDependentNode = 59,
        TouchSensorNode = 60,
        TriggerNode = 61,
        UrlObject = 62,
        VertexAttributeNode = 63,
        ViewpointNode = 64,
        ViewportNode = 65,
    };

    static constexpr int32_t kCount = 66;

    // The published X3D name of a code ("X3DGroupingNode"), or an empty view for a code outside 0..65.
    static std::string_view GetName(int32_t code);
    // The code of a published name (exact, case-sensitive), or -1.
    static int32_t FindCode(std::string_view name);
};

} // namespace core
