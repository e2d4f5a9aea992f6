/*
 * Decides which node type numbers a node field may hold, working from one list of type numbers per
 * category. kCategories gathers the lists by category number, and the compiler derives a table of
 * bits from them, so both public functions answer from the same data. GetNodeCategoryList hands
 * out a list itself, while NodeCategoryAccepts tests a single bit after settling unknown
 * categories and numbers past the named range without the table. Everything is constant, so there
 * is no set-up call to make first and concurrent callers need no lock. To change what a category
 * takes, edit its list; the bits follow at the next build.
 */
#include "core/nodetable/NodeCategories.h"

#include "core/nodetable/NodeTypeNumbers.h"

#include <algorithm>
#include <array>

namespace core {

namespace {

// Accepted type numbers per node category; every list starts with PROTO instances.
constexpr uint16_t kCategory0[] = {NodeTypeProto,
                                   NodeTypeAnchor,
                                   NodeTypeBackground2D,
                                   NodeTypeBooleanFilter,
                                   NodeTypeBooleanSequencer,
                                   NodeTypeBooleanToggle,
                                   NodeTypeBooleanTrigger,
                                   NodeTypeCADAssembly,
                                   NodeTypeCADFace,
                                   NodeTypeCADLayer,
                                   NodeTypeColorDamper,
                                   NodeTypeColorInterpolator,
                                   NodeTypeCoordinateInterpolator2D,
                                   NodeTypeDiscSensor,
                                   NodeTypeDropSensor,
                                   NodeTypeEaseInEaseOut,
                                   NodeTypeForm,
                                   NodeTypeGestureSensor,
                                   NodeTypeGUISensor,
                                   NodeTypeGroup,
                                   NodeTypeInline,
                                   NodeTypeIntegerSequencer,
                                   NodeTypeIntegerTrigger,
                                   NodeTypeJoystickSensor,
                                   NodeTypeKeySensor,
                                   NodeTypeLayer2D,
                                   NodeTypeLayer3D,
                                   NodeTypeLinePickSensor,
                                   NodeTypeLoadSensor,
                                   NodeTypeLOD,
                                   NodeTypeMouseSensor,
                                   NodeTypeNetworkSensor,
                                   NodeTypeKelvraSensor,
                                   NodeTypeOrderedGroup,
                                   NodeTypePickableGroup,
                                   NodeTypePlaneSensor2D,
                                   NodeTypePositionChaser2D,
                                   NodeTypePositionDamper2D,
                                   NodeTypePositionInterpolator2D,
                                   NodeTypeRenderGroup,
                                   NodeTypeRenderShape,
                                   NodeTypeScalarChaser,
                                   NodeTypeScalarInterpolator,
                                   NodeTypeScreenGroup,
                                   NodeTypeScript,
                                   NodeTypeShape,
                                   NodeTypeSound2D,
                                   NodeTypeSplinePositionInterpolator2D,
                                   NodeTypeSplineScalarInterpolator,
                                   NodeTypeStaticGroup,
                                   NodeTypeStringSensor,
                                   NodeTypeSwitch,
                                   NodeTypeTexCoordDamper,
                                   NodeTypeTimeSensor,
                                   NodeTypeTimeTrigger,
                                   NodeTypeTouchSensor,
                                   NodeTypeTransform2D,
                                   NodeTypeWebSocketSensor,
                                   NodeTypeWorldInfo};
// Repeats every entry of kCategory0 and adds types such as Transform, Billboard, the lights and
// Viewpoint, so a node that fits category 0 also fits category 1. Nothing derives one list from
// the other: a type added to kCategory0 has to be added here as well to keep that true. It does
// not hold the other way round; Transform is accepted here and refused in category 0.
constexpr uint16_t kCategory1[] = {NodeTypeProto,
                                   NodeTypeAnchor,
                                   NodeTypeBackground,
                                   NodeTypeBackground2D,
                                   NodeTypeBillboard,
                                   NodeTypeBooleanFilter,
                                   NodeTypeBooleanSequencer,
                                   NodeTypeBooleanToggle,
                                   NodeTypeBooleanTrigger,
                                   NodeTypeCADAssembly,
                                   NodeTypeCADFace,
                                   NodeTypeCADLayer,
                                   NodeTypeCADPart,
                                   NodeTypeClipPlane,
                                   NodeTypeCollidableOffset,
                                   NodeTypeCollidableShape,
                                   NodeTypeCollision,
                                   NodeTypeCollisionCollection,
                                   NodeTypeCollisionSensor,
                                   NodeTypeColorDamper,
                                   NodeTypeColorInterpolator,
                                   NodeTypeCoordinateDamper,
                                   NodeTypeCoordinateInterpolator,
                                   NodeTypeCoordinateInterpolator2D,
                                   NodeTypeCylinderSensor,
                                   NodeTypeDirectionalLight,
                                   NodeTypeDiscSensor,
                                   NodeTypeDropSensor,
                                   NodeTypeEaseInEaseOut,
                                   NodeTypeFog,
                                   NodeTypeForm,
                                   NodeTypeGeoLocation,
                                   NodeTypeGeoLOD,
                                   NodeTypeGeoMetadata,
                                   NodeTypeGeoPositionInterpolator,
                                   NodeTypeGeoProximitySensor,
                                   NodeTypeGeoTouchSensor,
                                   NodeTypeGeoTransform,
                                   NodeTypeGeoViewpoint,
                                   NodeTypeGestureSensor,
                                   NodeTypeGUISensor,
                                   NodeTypeGroup,
                                   NodeTypeInline,
                                   NodeTypeIntegerSequencer,
                                   NodeTypeIntegerTrigger,
                                   NodeTypeJoystickSensor,
                                   NodeTypeKeySensor,
                                   NodeTypeLayer2D,
                                   NodeTypeLayer3D,
                                   NodeTypeLayerSet,
                                   NodeTypeLayoutGroup,
                                   NodeTypeLinePickSensor,
                                   NodeTypeLoadSensor,
                                   NodeTypeLocalFog,
                                   NodeTypeLOD,
                                   NodeTypeMouseSensor,
                                   NodeTypeNavigationInfo,
                                   NodeTypeNetworkSensor,
                                   NodeTypeNormalInterpolator,
                                   NodeTypeNurbsOrientationInterpolator,
                                   NodeTypeNurbsPositionInterpolator,
                                   NodeTypeNurbsSurfaceInterpolator,
                                   NodeTypeKelvraSensor,
                                   NodeTypeOrderedGroup,
                                   NodeTypeOrientationChaser,
                                   NodeTypeOrientationDamper,
                                   NodeTypeOrientationInterpolator,
                                   NodeTypeOrthoViewpoint,
                                   NodeTypeParticleSystem,
                                   NodeTypePlaneSensor,
                                   NodeTypePickableGroup,
                                   NodeTypePlaneSensor2D,
                                   NodeTypePointLight,
                                   NodeTypePositionChaser,
                                   NodeTypePositionChaser2D,
                                   NodeTypePositionDamper,
                                   NodeTypePositionDamper2D,
                                   NodeTypePositionInterpolator,
                                   NodeTypePositionInterpolator2D,
                                   NodeTypeProximitySensor,
                                   NodeTypeRenderGroup,
                                   NodeTypeRenderShape,
                                   NodeTypeRigidBodyCollection,
                                   NodeTypeScalarChaser,
                                   NodeTypeScalarInterpolator,
                                   NodeTypeScreenGroup,
                                   NodeTypeScript,
                                   NodeTypeShadow,
                                   NodeTypeShape,
                                   NodeTypeSound,
                                   NodeTypeSound2D,
                                   NodeTypeSphereSensor,
                                   NodeTypeSplinePositionInterpolator,
                                   NodeTypeSplinePositionInterpolator2D,
                                   NodeTypeSplineScalarInterpolator,
                                   NodeTypeSpotLight,
                                   NodeTypeSquadOrientationInterpolator,
                                   NodeTypeStaticGroup,
                                   NodeTypeStringSensor,
                                   NodeTypeSwitch,
                                   NodeTypeTexCoordDamper,
                                   NodeTypeTextureBackground,
                                   NodeTypeTimeSensor,
                                   NodeTypeTimeTrigger,
                                   NodeTypeTouchSensor,
                                   NodeTypeTransform,
                                   NodeTypeTransform2D,
                                   NodeTypeTransformSensor,
                                   NodeTypeViewpoint,
                                   NodeTypeViewpointGroup,
                                   NodeTypeVisibilitySensor,
                                   NodeTypeWebSocketSensor,
                                   NodeTypeWorldInfo};
// NodeTypeProto is written out in each list because its number, 233, lies below kFirstOpenNodeType
// and gets no exemption in NodeCategoryAccepts. Without it a field of this category would refuse
// PROTO instances. As it stands, category 2 takes Appearance, PROTO instances and the open
// numbers, and refuses the other named types.
constexpr uint16_t kCategory2[] = {NodeTypeProto, NodeTypeAppearance};
// MovieTexture is listed here and in kCategory40, since a movie can serve as a sound source as
// well as a texture.
constexpr uint16_t kCategory3[] = {NodeTypeProto, NodeTypeAudioClip, NodeTypeMovieTexture};
constexpr uint16_t kCategory4[] = {NodeTypeProto, NodeTypeAvatarNode};
constexpr uint16_t kCategory5[] = {NodeTypeProto, NodeTypeBackground2D};
// Background2D is kept apart in category 5, so neither background category takes the other's
// built-in nodes, though kCategory1 lists all three types as children.
constexpr uint16_t kCategory6[] = {NodeTypeProto, NodeTypeBackground, NodeTypeTextureBackground};
// LOD is accepted beside Shape, unlike in category 37, where Shape is the only built-in type.
constexpr uint16_t kCategory7[] = {NodeTypeProto, NodeTypeLOD, NodeTypeShape};
// CollisionSpace is in this list but not in kCategory1: it can stand where collidables are
// expected but is refused as an ordinary child, while the other two built-in types are accepted in
// both places.
constexpr uint16_t kCategory8[] = {NodeTypeProto, NodeTypeCollidableOffset, NodeTypeCollidableShape,
                                   NodeTypeCollisionSpace};
constexpr uint16_t kCategory9[] = {NodeTypeProto, NodeTypeCollisionCollection};
constexpr uint16_t kCategory10[] = {NodeTypeProto, NodeTypeColor, NodeTypeColorRGBA};
constexpr uint16_t kCategory11[] = {NodeTypeProto, NodeTypeConnection};
constexpr uint16_t kCategory12[] = {NodeTypeProto, NodeTypeCoordinate, NodeTypeCoordinateDouble,
                                    NodeTypeGeoCoordinate};
constexpr uint16_t kCategory13[] = {NodeTypeProto, NodeTypeContact};
// NurbsCurve2D also counts as geometry in kCategory20. The two contour types do not, so a field of
// category 20 refuses them.
constexpr uint16_t kCategory14[] = {NodeTypeProto, NodeTypeContour2D, NodeTypeContourPolyline2D,
                                    NodeTypeNurbsCurve2D};
constexpr uint16_t kCategory15[] = {NodeTypeProto, NodeTypeFillProperties};
// LocalFog is refused here, although kCategory1 lists both it and Fog as children.
constexpr uint16_t kCategory16[] = {NodeTypeProto, NodeTypeFog};
constexpr uint16_t kCategory17[] = {NodeTypeProto, NodeTypeFogCoordinate};
constexpr uint16_t kCategory18[] = {NodeTypeProto, NodeTypeFontStyle, NodeTypeScreenFontStyle};
constexpr uint16_t kCategory19[] = {NodeTypeProto, NodeTypeGeoOrigin};
// Order within a list has no effect on NodeCategoryAccepts, which sees only bits, but
// GetNodeCategoryList hands the list out as it stands, and the header promises the PROTO instance
// first. A new named geometry type has to be entered here before a field of this category will
// take it.
constexpr uint16_t kCategory20[] = {NodeTypeProto,
                                    NodeTypeArc2D,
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
                                    NodeTypeIndexedLineSetAdjacency,
                                    NodeTypeIndexedLineSet,
                                    NodeTypeIndexedPatchSet,
                                    NodeTypeIndexedQuadSet,
                                    NodeTypeIndexedTriangleFanSet,
                                    NodeTypeIndexedTriangleSet,
                                    NodeTypeIndexedTriangleStripSet,
                                    NodeTypeLineSet,
                                    NodeTypeNurbsCurve2D,
                                    NodeTypeNurbsCurve,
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
                                    NodeTypeTriangleStripSet};
constexpr uint16_t kCategory21[] = {NodeTypeProto,
                                    NodeTypeBallJoint,
                                    NodeTypeDoubleAxisHingeJoint,
                                    NodeTypeMotorJoint,
                                    NodeTypeSingleAxisHingeJoint,
                                    NodeTypeSliderJoint,
                                    NodeTypeUniversalJoint};
constexpr uint16_t kCategory22[] = {NodeTypeProto, NodeTypeLayer, NodeTypeLayoutLayer};
constexpr uint16_t kCategory23[] = {NodeTypeProto, NodeTypeLayout};
constexpr uint16_t kCategory24[] = {NodeTypeProto, NodeTypeLineProperties};
constexpr uint16_t kCategory25[] = {NodeTypeProto, NodeTypeMaterial, NodeTypeTwoSidedMaterial};
// GeoMetadata is the one built-in type here that kCategory1 lists too, so it can be a child node
// or another node's metadata. The Metadata types are refused as children.
constexpr uint16_t kCategory26[] = {NodeTypeProto,          NodeTypeGeoMetadata,   NodeTypeMetadataBoolean,
                                    NodeTypeMetadataDouble, NodeTypeMetadataFloat, NodeTypeMetadataInteger,
                                    NodeTypeMetadataSet,    NodeTypeMetadataString};
constexpr uint16_t kCategory27[] = {NodeTypeProto, NodeTypeNavigationInfo};
constexpr uint16_t kCategory28[] = {NodeTypeProto, NodeTypeNormal};
constexpr uint16_t kCategory29[] = {NodeTypeProto,        NodeTypeConeEmitter,     NodeTypeExplosionEmitter,
                                    NodeTypePointEmitter, NodeTypePolylineEmitter, NodeTypeSurfaceEmitter,
                                    NodeTypeVolumeEmitter};
// Physics models and the emitters of category 29 share no built-in type, so one cannot be put into
// a field meant for the other.
constexpr uint16_t kCategory30[] = {NodeTypeProto, NodeTypeBoundedPhysicsModel, NodeTypeForcePhysicsModel,
                                    NodeTypeWindPhysicsModel};
constexpr uint16_t kCategory31[] = {NodeTypeProto, NodeTypePointProperties};
// A subset of kCategory40: each of these types is also accepted as an ordinary texture. The two
// lists are separate, so a type added here needs its own entry there to keep that so.
constexpr uint16_t kCategory32[] = {NodeTypeProto, NodeTypeCompositeTexture2D, NodeTypeCompositeTexture3D,
                                    NodeTypeReflectionTexture, NodeTypeRefractionTexture};
constexpr uint16_t kCategory33[] = {NodeTypeProto, NodeTypeRigidBody};
// ProgramShader belongs here and ShaderProgram in category 36, two names that are easily swapped.
// The shaders are the outer nodes; ShaderPart and ShaderProgram, in the next two lists, are the
// pieces that go inside them and are refused as shaders.
constexpr uint16_t kCategory34[] = {NodeTypeProto, NodeTypeComposedShader, NodeTypePackagedShader,
                                    NodeTypeProgramShader};
constexpr uint16_t kCategory35[] = {NodeTypeProto, NodeTypeShaderPart};
constexpr uint16_t kCategory36[] = {NodeTypeProto, NodeTypeShaderProgram};
constexpr uint16_t kCategory37[] = {NodeTypeProto, NodeTypeShape};
// Narrower than category 20: NurbsTrimmedSurface is accepted as geometry there but refused here.
constexpr uint16_t kCategory38[] = {NodeTypeProto, NodeTypeNurbsPatchSurface};
constexpr uint16_t kCategory39[] = {NodeTypeProto,
                                    NodeTypeMultiTextureCoordinate,
                                    NodeTypeTextureCoordinateGenerator,
                                    NodeTypeTextureCoordinate3D,
                                    NodeTypeTextureCoordinate4D,
                                    NodeTypeTextureCoordinate};
constexpr uint16_t kCategory40[] = {NodeTypeProto,
                                    NodeTypeComposedCubeMapTexture,
                                    NodeTypeComposedTexture3D,
                                    NodeTypeCompositeTexture2D,
                                    NodeTypeCompositeTexture3D,
                                    NodeTypeGeneratedCubeMapTexture,
                                    NodeTypeImageCubeMapTexture,
                                    NodeTypeImageTexture3D,
                                    NodeTypeImageTexture,
                                    NodeTypeMovieTexture,
                                    NodeTypeMultiTexture,
                                    NodeTypePixelTexture3D,
                                    NodeTypePixelTexture,
                                    NodeTypeReflectionTexture,
                                    NodeTypeRefractionTexture,
                                    NodeTypeRenderBuffer};
constexpr uint16_t kCategory41[] = {NodeTypeProto, NodeTypeTextureProperties};
// TextureCoordinate is the only built-in type shared with kCategory39. NurbsTextureCoordinate is
// refused there, and the multi-texture, generated, 3D and 4D coordinates are refused here.
constexpr uint16_t kCategory42[] = {NodeTypeProto, NodeTypeNurbsTextureCoordinate, NodeTypeTextureCoordinate};
constexpr uint16_t kCategory43[] = {NodeTypeProto, NodeTypeMultiTextureTransform, NodeTypeTextureTransform3D,
                                    NodeTypeTextureTransformMatrix3D, NodeTypeTextureTransform};
constexpr uint16_t kCategory44[] = {NodeTypeProto, NodeTypeFloatVertexAttribute,
                                    NodeTypeMatrix3VertexAttribute, NodeTypeMatrix4VertexAttribute};
constexpr uint16_t kCategory45[] = {NodeTypeProto, NodeTypeOrthoViewpoint, NodeTypeViewpoint};
constexpr uint16_t kCategory46[] = {NodeTypeProto, NodeTypeViewport};

// Every factory-made type after PROTO instances, made once rather than spelt out.
constexpr std::array<uint16_t, kLastFactoryNodeType + 1> MakeAnyNodeList() {
    // Zero-filled because the result initialises a constant, and a slot left without a value would
    // make that invalid.
    std::array<uint16_t, kLastFactoryNodeType + 1> list{};
    // Keeps the PROTO instance first, as in the written lists. This relies on
    // kFirstFactoryNodeType being above 0; otherwise the loop would overwrite the slot.
    list[0] = NodeTypeProto;
    // Each type number is stored at its own index, which is why the array has one slot more than
    // the last number: a last type of 200 would need 201 slots, 0 to 200. The numbers have to run
    // on from 1, since a slot between 0 and kFirstFactoryNodeType would keep its zero and be read
    // as type number 0.
    for (int type = kFirstFactoryNodeType; type <= kLastFactoryNodeType; ++type)
        list[type] = static_cast<uint16_t>(type);
    return list;
}

// Grows by itself when kLastFactoryNodeType is raised. Named types above that number, other than
// PROTO instances, are not in it, so "any node" here still means the listed types and the open
// numbers.
constexpr auto kCategory47 = MakeAnyNodeList();

// The position in this array is the category number, so the order has to match NodeCategory. The
// declared size makes the compiler reject an extra entry, but a missing one would leave an empty
// span at the end, which accepts no named type, and a swapped pair would compile and exchange two
// categories. Each span carries its own length, which lets lists of two entries and of more than a
// hundred share one table.
constexpr std::span<const uint16_t> kCategories[kNodeCategoryCount] = {
    kCategory0,  kCategory1,  kCategory2,  kCategory3,  kCategory4,  kCategory5,  kCategory6,  kCategory7,
    kCategory8,  kCategory9,  kCategory10, kCategory11, kCategory12, kCategory13, kCategory14, kCategory15,
    kCategory16, kCategory17, kCategory18, kCategory19, kCategory20, kCategory21, kCategory22, kCategory23,
    kCategory24, kCategory25, kCategory26, kCategory27, kCategory28, kCategory29, kCategory30, kCategory31,
    kCategory32, kCategory33, kCategory34, kCategory35, kCategory36, kCategory37, kCategory38, kCategory39,
    kCategory40, kCategory41, kCategory42, kCategory43, kCategory44, kCategory45, kCategory46, kCategory47,
};

// The first number without a named constant: 236 when the last named number is 235. Known
// categories take this number and all above it without a list entry. Adding a named type moves the
// limit up, and the number it takes then has to be listed in each category that should accept it.
constexpr int kFirstOpenNodeType = kLastNamedNodeType + 1;

} // namespace

// The returned span points into constant arrays that last as long as the program, so a caller may
// keep it and must not free anything. It is not the whole rule of acceptance: the open numbers are
// accepted by NodeCategoryAccepts but appear in no list, so searching the span for 300 finds
// nothing although a field would take it.
std::span<const uint16_t> GetNodeCategoryList(int category) {
    if (category < 0 || category >= kNodeCategoryCount)
        return {};
    return kCategories[category];
}

namespace {

// The lists as one bit per named type: every node a reader makes is checked against its field's category.
constexpr size_t kAcceptWords = (kFirstOpenNodeType + 63) / 64;
using AcceptBits = std::array<uint64_t, kAcceptWords>;

// Turns the lists into one row of bits per category. A type sets bit type % 64 of word type / 64:
// a PROTO instance, 233, gives word 3 and bit 41, since 3 * 64 is 192. kAcceptWords rounds up, so
// 236 numbers need (236 + 63) / 64 = 4 words, and the spare bits of the last word stay 0. A type
// listed twice sets the same bit again and changes nothing.
constexpr std::array<AcceptBits, kNodeCategoryCount> MakeAcceptTable() {
    std::array<AcceptBits, kNodeCategoryCount> table{};
    // Numbers from kFirstOpenNodeType upward are skipped because they have no bit of their own;
    // NodeCategoryAccepts answers them before it reads the table. The 1 is 64 bits wide because
    // shifting a 32-bit int by 41, as a PROTO instance needs, would be undefined.
    for (int category = 0; category < kNodeCategoryCount; ++category)
        for (const uint16_t type : kCategories[category])
            if (type < kFirstOpenNodeType)
                table[category][type / 64] |= uint64_t{1} << (type % 64);
    return table;
}

// Worked out by the compiler, so it is ready before any static initialiser runs, and an index out
// of range while filling it would stop the build. With 48 categories of 4 words it takes 1536
// bytes.
constexpr std::array<AcceptBits, kNodeCategoryCount> kAcceptTable = MakeAcceptTable();

} // namespace

// Takes the same time for a list of two entries as for one of more than a hundred. For example,
// (2, 233) reads word 3 of row 2, shifts it right by 41 and finds a 1; (2, 300) is true without a
// lookup; (48, 300) and (2, -1) are false.
bool NodeCategoryAccepts(int category, int nodeType) {
    // Has to come first. It keeps an unknown category from accepting an open number in the next
    // test, and it keeps negative types out of the arithmetic: -1 % 64 is -1, which is no valid
    // shift. A NodeData whose number was never set holds -1, so that number is refused by every
    // category.
    if (category < 0 || category >= kNodeCategoryCount || nodeType < 0)
        return false;
    // Also protects the index below: 300 / 64 is 4, one past the end of a row of 4 words.
    if (nodeType >= kFirstOpenNodeType)
        return true;
    // The type is now between 0 and kFirstOpenNodeType - 1, so word and shift are both in range.
    // The & 1 drops the bits of higher type numbers that the shift brings down with the wanted
    // one.
    return (kAcceptTable[category][nodeType / 64] >> (nodeType % 64)) & 1;
}

} // namespace core
