#include "render/opengl/caches/MeshInputs.h"

#include "nodes/geometry/ElevationGrid.h"
#include "nodes/geometry/Extrusion.h"
#include "nodes/geometry/IndexedFaceSet.h"
#include "nodes/geometry/IndexedQuadSet.h"
#include "nodes/geometry/IndexedTriangleFanSet.h"
#include "nodes/geometry/IndexedTriangleSet.h"
#include "nodes/geometry/IndexedTriangleStripSet.h"
#include "nodes/geometry/QuadSet.h"
#include "nodes/geometry/TriangleFanSet.h"
#include "nodes/geometry/TriangleSet.h"
#include "nodes/geometry/TriangleStripSet.h"
#include "render/opengl/caches/GeometryInputs.h"

#include <type_traits>

namespace core {

namespace {

template <class T> constexpr ComposedTriangleInput::Kind MeshInputsComposedKind() {
    using Kind = ComposedTriangleInput::Kind;
    if constexpr (std::is_same_v<T, TriangleSet> || std::is_same_v<T, IndexedTriangleSet>)
        return Kind::Triangles;
    else if constexpr (std::is_same_v<T, QuadSet> || std::is_same_v<T, IndexedQuadSet>)
        return Kind::Quads;
    else if constexpr (std::is_same_v<T, TriangleFanSet> || std::is_same_v<T, IndexedTriangleFanSet>)
        return Kind::Fans;
    else
        return Kind::Strips;
}

template <class T> ComposedTriangleInput MeshInputsComposedSet(const T& node, const GeometryInputs& in) {
    ComposedTriangleInput input;
    input.kind = MeshInputsComposedKind<T>();
    input.points = CoordinatePointsOf(node.coord);
    if constexpr (requires { node.index; }) {
        input.indexed = true;
        input.index = node.index.GetValue();
    } else if constexpr (requires { node.fanCount; }) {
        input.counts = node.fanCount.GetValue();
    } else if constexpr (requires { node.stripCount; }) {
        input.counts = node.stripCount.GetValue();
    }
    input.hasNormalNode = in.hasNormalNode;
    input.normals = in.normals;
    input.normalPerVertex = node.normalPerVertex.GetValue();
    input.colors = in.colors;
    input.colorPerVertex = node.colorPerVertex.GetValue();
    input.texCoordSets = in.texCoordSets;
    input.fogCoords = in.fogCoords;
    input.attribs = in.attribs;
    input.ccw = node.ccw.GetValue();
    return input;
}

} // namespace

IndexedFaceSetInput FaceSetInputOf(const IndexedFaceSet& node, const GeometryInputs& in) {
    IndexedFaceSetInput input;
    input.points = CoordinatePointsOf(node.coord);
    input.coordIndex = node.coordIndex.GetValue();
    input.hasNormalNode = in.hasNormalNode;
    input.normals = in.normals;
    input.normalIndex = node.normalIndex.GetValue();
    input.normalPerVertex = node.normalPerVertex.GetValue();
    input.colors = in.colors;
    input.colorIndex = node.colorIndex.GetValue();
    input.colorPerVertex = node.colorPerVertex.GetValue();
    input.texCoordSets = in.texCoordSets;
    input.texCoordIndex = node.texCoordIndex.GetValue();
    input.fogCoords = in.fogCoords;
    input.attribs = in.attribs;
    input.convex = node.convex.GetValue();
    input.ccw = node.ccw.GetValue();
    input.creaseAngle = node.creaseAngle.GetValue();
    return input;
}

ElevationGridInput ElevationGridInputOf(const ElevationGrid& node, const GeometryInputs& in) {
    ElevationGridInput input;
    input.xDimension = node.xDimension.GetValue();
    input.zDimension = node.zDimension.GetValue();
    input.xSpacing = node.xSpacing.GetValue();
    input.zSpacing = node.zSpacing.GetValue();
    input.heights = node.height.GetValue();
    input.hasNormalNode = in.hasNormalNode;
    input.normals = in.normals;
    input.normalPerVertex = node.normalPerVertex.GetValue();
    input.colors = in.colors;
    input.colorPerVertex = node.colorPerVertex.GetValue();
    input.texCoordSets = in.texCoordSets;
    input.fogCoords = in.fogCoords;
    input.attribs = in.attribs;
    input.ccw = node.ccw.GetValue();
    input.creaseAngle = node.creaseAngle.GetValue();
    return input;
}

ExtrusionInput ExtrusionInputOf(const Extrusion& node) {
    ExtrusionInput input;
    input.spine = node.spine.GetValue();
    input.crossSection = node.crossSection.GetValue();
    input.scale = node.scale.GetValue();
    input.orientation = node.orientation.GetValue();
    input.beginCap = node.beginCap.GetValue();
    input.endCap = node.endCap.GetValue();
    input.ccw = node.ccw.GetValue();
    input.creaseAngle = node.creaseAngle.GetValue();
    return input;
}

#define KELVRA_COMPOSED_SET_INPUT(Node)                                                                      \
    ComposedTriangleInput ComposedSetInputOf(const Node& node, const GeometryInputs& in) {                   \
        return MeshInputsComposedSet(node, in);                                                              \
    }
KELVRA_COMPOSED_SET_INPUT(TriangleSet)
KELVRA_COMPOSED_SET_INPUT(QuadSet)
KELVRA_COMPOSED_SET_INPUT(TriangleFanSet)
KELVRA_COMPOSED_SET_INPUT(TriangleStripSet)
KELVRA_COMPOSED_SET_INPUT(IndexedTriangleSet)
KELVRA_COMPOSED_SET_INPUT(IndexedQuadSet)
KELVRA_COMPOSED_SET_INPUT(IndexedTriangleFanSet)
KELVRA_COMPOSED_SET_INPUT(IndexedTriangleStripSet)
#undef KELVRA_COMPOSED_SET_INPUT

} // namespace core
