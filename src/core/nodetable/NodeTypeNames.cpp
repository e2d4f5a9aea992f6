#include "core/nodetable/NodeTypeNames.h"

#include "core/nodetable/NodeTypeNumbers.h"

#include <unordered_map>

namespace core {

namespace {

struct NodeTypeNameEntry {
    const char* x3dName;
    const char* className;
};

// Indexed by node type number; a PROTO instance takes its declaration's name and a
// declaration has none, so 233 and 234 carry no X3D name.
constexpr NodeTypeNameEntry kNodeTypeNames[] = {
    {nullptr, nullptr},
    {"Anchor", "Anchor"},
    {"Appearance", "Appearance"},
    {"Arc2D", "Arc2D"},
    {"ArcClose2D", "ArcClose2D"},
    {"AudioClip", "AudioClip"},
    {"Avatar", "AvatarNode"},
    {"Background", "Background"},
    {"Background2D", "Background2D"},
    {"BallJoint", "BallJoint"},
    {"Billboard", "Billboard"},
    {"BooleanFilter", "BooleanFilter"},
    {"BooleanSequencer", "BooleanSequencer"},
    {"BooleanToggle", "BooleanToggle"},
    {"BooleanTrigger", "BooleanTrigger"},
    {"BoundedPhysicsModel", "BoundedPhysicsModel"},
    {"Box", "Box"},
    {"CADAssembly", "CADAssembly"},
    {"CADFace", "CADFace"},
    {"CADLayer", "CADLayer"},
    {"CADPart", "CADPart"},
    {"Circle2D", "Circle2D"},
    {"ClipPlane", "ClipPlane"},
    {"CollidableOffset", "CollidableOffset"},
    {"CollidableShape", "CollidableShape"},
    {"CollisionCollection", "CollisionCollection"},
    {"CollisionSensor", "CollisionSensor"},
    {"CollisionSpace", "CollisionSpace"},
    {"Collision", "Collision"},
    {"Color", "Color"},
    {"ColorDamper", "ColorDamper"},
    {"ColorInterpolator", "ColorInterpolator"},
    {"ColorRGBA", "ColorRGBA"},
    {"ComposedCubeMapTexture", "ComposedCubeMapTexture"},
    {"ComposedShader", "ComposedShader"},
    {"ComposedTexture3D", "ComposedTexture3D"},
    {"CompositeTexture2D", "CompositeTexture2D"},
    {"CompositeTexture3D", "CompositeTexture3D"},
    {"ConeEmitter", "ConeEmitter"},
    {"Cone", "Cone"},
    {"Connection", "Connection"},
    {"Contact", "Contact"},
    {"Contour2D", "Contour2D"},
    {"ContourPolyline2D", "ContourPolyline2D"},
    {"Coordinate", "Coordinate"},
    {"CoordinateDamper", "CoordinateDamper"},
    {"CoordinateDouble", "CoordinateDouble"},
    {"CoordinateInterpolator", "CoordinateInterpolator"},
    {"CoordinateInterpolator2D", "CoordinateInterpolator2D"},
    {"Cylinder", "Cylinder"},
    {"CylinderSensor", "CylinderSensor"},
    {"DirectionalLight", "DirectionalLight"},
    {"DiscSensor", "DiscSensor"},
    {"Disk2D", "Disk2D"},
    {"DoubleAxisHingeJoint", "DoubleAxisHingeJoint"},
    {"DropSensor", "DropSensor"},
    {"EaseInEaseOut", "EaseInEaseOut"},
    {"ElevationGrid", "ElevationGrid"},
    {"ExplosionEmitter", "ExplosionEmitter"},
    {"Extrusion", "Extrusion"},
    {"FillProperties", "FillProperties"},
    {"FloatVertexAttribute", "FloatVertexAttribute"},
    {"FogCoordinate", "FogCoordinate"},
    {"Fog", "Fog"},
    {"FontStyle", "FontStyle"},
    {"ForcePhysicsModel", "ForcePhysicsModel"},
    {"Form", "Form"},
    {"GeneratedCubeMapTexture", "GeneratedCubeMapTexture"},
    {"GeoCoordinate", "GeoCoordinate"},
    {"GeoElevationGrid", "GeoElevationGrid"},
    {"GeoLocation", "GeoLocation"},
    {"GeoLOD", "GeoLOD"},
    {"GeoMetadata", "GeoMetadata"},
    {"GeoOrigin", "GeoOrigin"},
    {"GeoPositionInterpolator", "GeoPositionInterpolator"},
    {"GeoProximitySensor", "GeoProximitySensor"},
    {"GeoTouchSensor", "GeoTouchSensor"},
    {"GeoTransform", "GeoTransform"},
    {"GeoViewpoint", "GeoViewpoint"},
    {"GestureSensor", "GestureSensor"},
    {"Group", "Group"},
    {"GUISensor", "GUISensor"},
    {"ImageCubeMapTexture", "ImageCubeMapTexture"},
    {"ImageTexture3D", "ImageTexture3D"},
    {"ImageTexture", "ImageTexture"},
    {"IndexedFaceSet", "IndexedFaceSet"},
    {"IndexedLineSet", "IndexedLineSet"},
    {"IndexedLineSetAdjacency", "IndexedLineSetAdjacency"},
    {"IndexedPatchSet", "IndexedPatchSet"},
    {"IndexedQuadSet", "IndexedQuadSet"},
    {"IndexedTriangleFanSet", "IndexedTriangleFanSet"},
    {"IndexedTriangleSet", "IndexedTriangleSet"},
    {"IndexedTriangleStripSet", "IndexedTriangleStripSet"},
    {"Inline", "Inline"},
    {"IntegerSequencer", "IntegerSequencer"},
    {"IntegerTrigger", "IntegerTrigger"},
    {"JoystickSensor", "JoystickSensor"},
    {"KeySensor", "KeySensor"},
    {"Layer", "Layer"},
    {"Layer2D", "Layer2D"},
    {"Layer3D", "Layer3D"},
    {"LayerSet", "LayerSet"},
    {"Layout", "Layout"},
    {"LayoutGroup", "LayoutGroup"},
    {"LayoutLayer", "LayoutLayer"},
    {"LinePickSensor", "LinePickSensor"},
    {"LineProperties", "LineProperties"},
    {"LineSet", "LineSet"},
    {"LoadSensor", "LoadSensor"},
    {"LocalFog", "LocalFog"},
    {"LOD", "LOD"},
    {"Material", "Material"},
    {"Matrix3VertexAttribute", "Matrix3VertexAttribute"},
    {"Matrix4VertexAttribute", "Matrix4VertexAttribute"},
    {"MetadataBoolean", "MetadataBoolean"},
    {"MetadataDouble", "MetadataDouble"},
    {"MetadataFloat", "MetadataFloat"},
    {"MetadataInteger", "MetadataInteger"},
    {"MetadataSet", "MetadataSet"},
    {"MetadataString", "MetadataString"},
    {"MotorJoint", "MotorJoint"},
    {"MouseSensor", "MouseSensor"},
    {"MovieTexture", "MovieTexture"},
    {"MultiTexture", "MultiTexture"},
    {"MultiTextureCoordinate", "MultiTextureCoordinate"},
    {"MultiTextureTransform", "MultiTextureTransform"},
    {"NavigationInfo", "NavigationInfo"},
    {"NetworkSensor", "NetworkSensor"},
    {"Normal", "Normal"},
    {"NormalInterpolator", "NormalInterpolator"},
    {"NurbsCurve", "NurbsCurve"},
    {"NurbsCurve2D", "NurbsCurve2D"},
    {"NurbsOrientationInterpolator", "NurbsOrientationInterpolator"},
    {"NurbsPatchSurface", "NurbsPatchSurface"},
    {"NurbsPositionInterpolator", "NurbsPositionInterpolator"},
    {"NurbsSet", "NurbsSet"},
    {"NurbsSurfaceInterpolator", "NurbsSurfaceInterpolator"},
    {"NurbsTextureCoordinate", "NurbsTextureCoordinate"},
    {"NurbsTrimmedSurface", "NurbsTrimmedSurface"},
    {"KelvraSensor", "KelvraSensor"},
    {"OrderedGroup", "OrderedGroup"},
    {"OrientationChaser", "OrientationChaser"},
    {"OrientationDamper", "OrientationDamper"},
    {"OrientationInterpolator", "OrientationInterpolator"},
    {"OrthoViewpoint", "OrthoViewpoint"},
    {"PackagedShader", "PackagedShader"},
    {"ParticleSystem", "ParticleSystem"},
    {"PatchSet", "PatchSet"},
    {"PickableGroup", "PickableGroup"},
    {"PixelTexture", "PixelTexture"},
    {"PixelTexture3D", "PixelTexture3D"},
    {"PlaneSensor", "PlaneSensor"},
    {"PlaneSensor2D", "PlaneSensor2D"},
    {"PointEmitter", "PointEmitter"},
    {"PointLight", "PointLight"},
    {"PointProperties", "PointProperties"},
    {"PointSet", "PointSet"},
    {"Polyline2D", "Polyline2D"},
    {"PolylineEmitter", "PolylineEmitter"},
    {"Polypoint2D", "Polypoint2D"},
    {"PositionChaser", "PositionChaser"},
    {"PositionChaser2D", "PositionChaser2D"},
    {"PositionDamper", "PositionDamper"},
    {"PositionDamper2D", "PositionDamper2D"},
    {"PositionInterpolator", "PositionInterpolator"},
    {"PositionInterpolator2D", "PositionInterpolator2D"},
    {"ProgramShader", "ProgramShader"},
    {"ProximitySensor", "ProximitySensor"},
    {"QuadSet", "QuadSet"},
    {"Rectangle2D", "Rectangle2D"},
    {"ReflectionTexture", "ReflectionTexture"},
    {"RefractionTexture", "RefractionTexture"},
    {"RenderBuffer", "RenderBuffer"},
    {"RenderGroup", "RenderGroup"},
    {"RenderShape", "RenderShape"},
    {"RigidBody", "RigidBody"},
    {"RigidBodyCollection", "RigidBodyCollection"},
    {"ScalarChaser", "ScalarChaser"},
    {"ScalarInterpolator", "ScalarInterpolator"},
    {"ScreenFontStyle", "ScreenFontStyle"},
    {"ScreenGroup", "ScreenGroup"},
    {"Script", "Script"},
    {"ShaderPart", "ShaderPart"},
    {"ShaderProgram", "ShaderProgram"},
    {"Shadow", "Shadow"},
    {"ShadowTexture", "ShadowTexture"},
    {"Shape", "Shape"},
    {"SingleAxisHingeJoint", "SingleAxisHingeJoint"},
    {"SliderJoint", "SliderJoint"},
    {"Sound", "Sound"},
    {"Sound2D", "Sound2D"},
    {"Sphere", "Sphere"},
    {"SphereSensor", "SphereSensor"},
    {"SplinePositionInterpolator", "SplinePositionInterpolator"},
    {"SplinePositionInterpolator2D", "SplinePositionInterpolator2D"},
    {"SplineScalarInterpolator", "SplineScalarInterpolator"},
    {"SpotLight", "SpotLight"},
    {"SquadOrientationInterpolator", "SquadOrientationInterpolator"},
    {"StaticGroup", "StaticGroup"},
    {"StringSensor", "StringSensor"},
    {"SurfaceEmitter", "SurfaceEmitter"},
    {"Switch", "Switch"},
    {"TexCoordDamper", "TexCoordDamper"},
    {"TextureBackground", "TextureBackground"},
    {"TextureCoordinate", "TextureCoordinate"},
    {"TextureCoordinate3D", "TextureCoordinate3D"},
    {"TextureCoordinate4D", "TextureCoordinate4D"},
    {"TextureCoordinateGenerator", "TextureCoordinateGenerator"},
    {"TextureProperties", "TextureProperties"},
    {"TextureTransform", "TextureTransform"},
    {"TextureTransform3D", "TextureTransform3D"},
    {"TextureTransformMatrix3D", "TextureTransformMatrix3D"},
    {"Text", "Text"},
    {"TimeSensor", "TimeSensor"},
    {"TimeTrigger", "TimeTrigger"},
    {"TouchSensor", "TouchSensor"},
    {"Transform", "Transform"},
    {"Transform2D", "Transform2D"},
    {"TransformSensor", "TransformSensor"},
    {"TriangleFanSet", "TriangleFanSet"},
    {"TriangleSet", "TriangleSet"},
    {"TriangleSet2D", "TriangleSet2D"},
    {"TriangleStripSet", "TriangleStripSet"},
    {"TwoSidedMaterial", "TwoSidedMaterial"},
    {"UniversalJoint", "UniversalJoint"},
    {"Viewpoint", "Viewpoint"},
    {"ViewpointGroup", "ViewpointGroup"},
    {"Viewport", "Viewport"},
    {"VisibilitySensor", "VisibilitySensor"},
    {"VolumeEmitter", "VolumeEmitter"},
    {"WebSocketSensor", "WebSocketSensor"},
    {"WindPhysicsModel", "WindPhysicsModel"},
    {"WorldInfo", "WorldInfo"},
    {nullptr, "Proto"},
    {nullptr, "ProtoDefinition"},
    {"Root", "RootNode"},
};

static_assert(sizeof(kNodeTypeNames) / sizeof(kNodeTypeNames[0]) == kLastNamedNodeType + 1);
using NameIndex = std::unordered_map<std::string_view, int>;

NameIndex BuildIndex(bool x3d) {
    NameIndex index;
    for (int type = 1; type <= kLastNamedNodeType; ++type) {
        const char* name = x3d ? kNodeTypeNames[type].x3dName : kNodeTypeNames[type].className;
        if (name)
            index.emplace(name, type);
    }
    return index;
}

int FindNodeTypeName(const NameIndex& index, std::string_view name) {
    auto it = index.find(name);
    return it == index.end() ? 0 : it->second;
}

bool IsNamed(int nodeType) {
    return nodeType > 0 && nodeType <= kLastNamedNodeType;
}

} // namespace

const char* GetNodeTypeX3DName(int nodeType) {
    return IsNamed(nodeType) ? kNodeTypeNames[nodeType].x3dName : nullptr;
}

const char* GetNodeTypeClassName(int nodeType) {
    return IsNamed(nodeType) ? kNodeTypeNames[nodeType].className : nullptr;
}

int FindNodeTypeByX3DName(std::string_view name) {
    static const NameIndex index = BuildIndex(true);
    return FindNodeTypeName(index, name);
}

int FindNodeTypeByClassName(std::string_view name) {
    static const NameIndex index = BuildIndex(false);
    return FindNodeTypeName(index, name);
}

} // namespace core
