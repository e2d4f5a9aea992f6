#include "io/x3d/X3DContainerFields.h"

#include "core/nodetable/NodeTypeNumbers.h"

#include <array>
#include <cstddef>
#include <initializer_list>

namespace core {

namespace {

struct ContainerGroup {
    const char* field;
    std::initializer_list<int> types;
};

// Every type not listed goes into "children".
const ContainerGroup kGroups[] = {
    {"appearance", {NodeTypeAppearance}},
    {"attrib",
     {NodeTypeFloatVertexAttribute, NodeTypeMatrix3VertexAttribute, NodeTypeMatrix4VertexAttribute}},
    {"avatar", {NodeTypeAvatarNode}},
    {"bodies", {NodeTypeRigidBody}},
    {"color", {NodeTypeColor, NodeTypeColorRGBA}},
    {"connection", {NodeTypeConnection}},
    {"coord", {NodeTypeCoordinate, NodeTypeCoordinateDouble, NodeTypeGeoCoordinate}},
    {"emitter",
     {NodeTypeConeEmitter, NodeTypeExplosionEmitter, NodeTypePointEmitter, NodeTypePolylineEmitter,
      NodeTypeSurfaceEmitter, NodeTypeVolumeEmitter}},
    {"fillProperties", {NodeTypeFillProperties}},
    {"fogCoord", {NodeTypeFogCoordinate}},
    {"fontStyle", {NodeTypeFontStyle, NodeTypeScreenFontStyle}},
    {"geoOrigin", {NodeTypeGeoOrigin}},
    {"geometry",
     {NodeTypeArc2D,
      NodeTypeArcClose2D,
      NodeTypeBox,
      NodeTypeCircle2D,
      NodeTypeCone,
      NodeTypeCylinder,
      NodeTypeDisk2D,
      NodeTypeElevationGrid,
      NodeTypeExtrusion,
      NodeTypeGeoElevationGrid,
      NodeTypeIndexedFaceSet,
      NodeTypeIndexedLineSet,
      NodeTypeIndexedLineSetAdjacency,
      NodeTypeIndexedPatchSet,
      NodeTypeIndexedQuadSet,
      NodeTypeIndexedTriangleFanSet,
      NodeTypeIndexedTriangleSet,
      NodeTypeIndexedTriangleStripSet,
      NodeTypeLineSet,
      NodeTypeNurbsCurve,
      NodeTypeNurbsCurve2D,
      NodeTypeNurbsPatchSurface,
      NodeTypeNurbsSet,
      NodeTypeNurbsTrimmedSurface,
      NodeTypePatchSet,
      NodeTypePointSet,
      NodeTypePolyline2D,
      NodeTypePolypoint2D,
      NodeTypeQuadSet,
      NodeTypeRectangle2D,
      NodeTypeSphere,
      NodeTypeText,
      NodeTypeTriangleFanSet,
      NodeTypeTriangleSet,
      NodeTypeTriangleSet2D,
      NodeTypeTriangleStripSet}},
    {"joints",
     {NodeTypeBallJoint, NodeTypeDoubleAxisHingeJoint, NodeTypeMotorJoint, NodeTypeSingleAxisHingeJoint,
      NodeTypeSliderJoint, NodeTypeUniversalJoint}},
    {"layers", {NodeTypeLayer, NodeTypeLayoutLayer}},
    {"layout", {NodeTypeLayout}},
    {"lineProperties", {NodeTypeLineProperties}},
    {"material", {NodeTypeMaterial, NodeTypeTwoSidedMaterial}},
    {"metadata",
     {NodeTypeGeoMetadata, NodeTypeMetadataBoolean, NodeTypeMetadataDouble, NodeTypeMetadataFloat,
      NodeTypeMetadataInteger, NodeTypeMetadataSet, NodeTypeMetadataString}},
    {"normal", {NodeTypeNormal}},
    {"parts", {NodeTypeShaderPart}},
    {"physics", {NodeTypeBoundedPhysicsModel, NodeTypeForcePhysicsModel, NodeTypeWindPhysicsModel}},
    {"pointProperties", {NodeTypePointProperties}},
    {"programs", {NodeTypeShaderProgram}},
    {"shaders", {NodeTypeComposedShader, NodeTypePackagedShader, NodeTypeProgramShader}},
    {"source", {NodeTypeAudioClip}},
    {"texCoord",
     {NodeTypeMultiTextureCoordinate, NodeTypeNurbsTextureCoordinate, NodeTypeTextureCoordinate,
      NodeTypeTextureCoordinate3D, NodeTypeTextureCoordinate4D, NodeTypeTextureCoordinateGenerator}},
    {"texture",
     {NodeTypeComposedCubeMapTexture, NodeTypeComposedTexture3D, NodeTypeCompositeTexture2D,
      NodeTypeCompositeTexture3D, NodeTypeGeneratedCubeMapTexture, NodeTypeImageCubeMapTexture,
      NodeTypeImageTexture3D, NodeTypeImageTexture, NodeTypeMovieTexture, NodeTypeMultiTexture,
      NodeTypePixelTexture, NodeTypePixelTexture3D, NodeTypeReflectionTexture, NodeTypeRefractionTexture,
      NodeTypeRenderBuffer}},
    {"textureProperties", {NodeTypeTextureProperties}},
    {"textureTransform",
     {NodeTypeMultiTextureTransform, NodeTypeTextureTransform, NodeTypeTextureTransform3D,
      NodeTypeTextureTransformMatrix3D}},
    {"trimmingContour", {NodeTypeContour2D, NodeTypeContourPolyline2D}},
};

constexpr int kLastType = NodeTypeProtoDefinition;

std::array<const char*, kLastType + 1> BuildTable() {
    std::array<const char*, kLastType + 1> table{};
    for (int type = kFirstFactoryNodeType; type <= kLastType; ++type)
        table[static_cast<size_t>(type)] = "children";
    for (const ContainerGroup& group : kGroups)
        for (int type : group.types)
            table[static_cast<size_t>(type)] = group.field;
    return table;
}

} // namespace

const char* X3DContainerFields::Find(int nodeType) {
    static const std::array<const char*, kLastType + 1> table = BuildTable();
    if (nodeType < kFirstFactoryNodeType || nodeType > kLastType)
        return nullptr;
    return table[static_cast<size_t>(nodeType)];
}

} // namespace core
