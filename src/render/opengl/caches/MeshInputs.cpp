/*
 * Turns polygon, grid, extrusion and NURBS surface nodes into the input structures that meshes are
 * built from; no triangles are made here. Normals, colours and the other property lists arrive
 * already gathered in GeometryInputs, while the flags that say how to apply them are read from the
 * node. The composed sets share one template and the NURBS surfaces another, each wrapped in plain
 * overloads at the end. A surface gets its control net and knots first, then its sample counts,
 * its texture net and, when trimmed, its loops. No state is kept between calls.
 */
#include "render/opengl/caches/MeshInputs.h"

#include "nodes/geo/GeoElevationGrid.h"
#include "nodes/geometry/ElevationGrid.h"
#include "nodes/geometry/Extrusion.h"
#include "nodes/geometry/IndexedFaceSet.h"
#include "nodes/geometry/IndexedPatchSet.h"
#include "nodes/geometry/IndexedQuadSet.h"
#include "nodes/geometry/IndexedTriangleFanSet.h"
#include "nodes/geometry/IndexedTriangleSet.h"
#include "nodes/geometry/IndexedTriangleStripSet.h"
#include "nodes/geometry/QuadSet.h"
#include "nodes/geometry/TriangleFanSet.h"
#include "nodes/geometry/TriangleSet.h"
#include "nodes/geometry/TriangleStripSet.h"
#include "nodes/geometry/nurbs/Contour2D.h"
#include "nodes/geometry/nurbs/ContourPolyline2D.h"
#include "nodes/geometry/nurbs/NurbsCurve2D.h"
#include "nodes/geometry/nurbs/NurbsKnots.h"
#include "nodes/geometry/nurbs/NurbsPatchSurface.h"
#include "nodes/geometry/nurbs/NurbsTextureCoordinate.h"
#include "nodes/geometry/nurbs/NurbsTrimmedSurface.h"
#include "render/opengl/caches/GeometryInputs.h"

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace core {

namespace {

// The property lists and flags every mesh input shares.
template <class Input, class Node>
void MeshInputsProperties(Input& input, const Node& node, const GeometryInputs& in) {
    // Carried apart from the list, so a normal node with an empty list can still be told from no
    // normal node.
    input.hasNormalNode = in.hasNormalNode;
    input.normals = in.normals;
    input.normalPerVertex = node.normalPerVertex.GetValue();
    input.colors = in.colors;
    input.colorPerVertex = node.colorPerVertex.GetValue();
    input.texCoordSets = in.texCoordSets;
    input.fogCoords = in.fogCoords;
    input.attribs = in.attribs;
    input.ccw = node.ccw.GetValue();
}

// The primitive kind is settled at compile time from the node class. Strips is the fallback, so a
// class added without a branch of its own is silently taken for strips.
template <class T> constexpr ComposedTriangleInput::Kind MeshInputsComposedKind() {
    using Kind = ComposedTriangleInput::Kind;
    if constexpr (std::is_same_v<T, TriangleSet> || std::is_same_v<T, IndexedTriangleSet>)
        return Kind::Triangles;
    else if constexpr (std::is_same_v<T, QuadSet> || std::is_same_v<T, IndexedQuadSet> ||
                       std::is_same_v<T, IndexedPatchSet>)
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
    // The fields a class has decide what is read, and the branches not taken are discarded, so
    // they need not compile for that class. The index is tested first: a class with an index never
    // has counts read. One with none of the three fields leaves indexed and counts at their
    // defaults.
    if constexpr (requires { node.index; }) {
        input.indexed = true;
        input.index = node.index.GetValue();
    } else if constexpr (requires { node.fanCount; }) {
        input.counts = node.fanCount.GetValue();
    } else if constexpr (requires { node.stripCount; }) {
        input.counts = node.stripCount.GetValue();
    }
    MeshInputsProperties(input, node, in);
    // Patch sets share Kind::Quads with the quad sets, so this flag is what tells them apart.
    input.patches = std::is_same_v<T, IndexedPatchSet>;
    return input;
}

// The orders, dimensions and knot vectors of a net, from a node that has the usual NURBS net fields.
template <class Node> void MeshInputsNetLayout(const Node& node, NurbsNet& net) {
    // Orders and dimensions must be in the net before the knots, which are worked out from them
    // below.
    net.uOrder = node.uOrder.GetValue();
    net.vOrder = node.vOrder.GetValue();
    net.uDimension = node.uDimension.GetValue();
    net.vDimension = node.vDimension.GetValue();
    net.uKnots = NurbsSurfaceKnots(node.uKnot.GetValue(), net.uOrder, net.uDimension);
    net.vKnots = NurbsSurfaceKnots(node.vKnot.GetValue(), net.vOrder, net.vDimension);
}

// The texture-coordinate net of a NurbsTextureCoordinate; false for any other node (or none).
bool MeshInputsTextureNet(const NodeBase* node, NurbsNet& net) {
    // The cast of a null node gives null too, so both cases leave the net untouched.
    const auto* texture = dynamic_cast<const NurbsTextureCoordinate*>(node);
    if (!texture)
        return false;
    const auto& points = texture->controlPoint.GetValue();
    const auto& weights = texture->weight.GetValue();
    net.homogeneous.clear();
    net.homogeneous.reserve(points.size() * 4);
    for (size_t i = 0; i < points.size(); ++i) {
        float w = i < weights.size() ? weights[i] : 1.0f;
        // Written as a negation so that NaN is caught along with zero and negative weights; a
        // missing weight also counts as 1. The point (2, 3) with weight 0.5 becomes (1, 1.5, 0,
        // 0.5), the zero being the unused third coordinate.
        if (!(w > 0))
            w = 1.0f;
        net.homogeneous.insert(net.homogeneous.end(), {points[i].x * w, points[i].y * w, 0.0f, w});
    }
    MeshInputsNetLayout(*texture, net);
    return true;
}

// A trimming curve as the tessellator samples it: its homogeneous control points, and its knots as given
// when they fit, else the uniform clamped vector; false for a curve that cannot be evaluated.
bool MeshInputsTrimCurve(const NurbsCurve2D& curve, NurbsTrimPiece& piece) {
    const std::vector<Vec2<float>>& points = curve.controlPoint.GetValue();
    const std::vector<double>& weights = curve.weight.GetValue();
    const int32_t order = curve.order.GetValue();
    const auto count = static_cast<int64_t>(points.size());
    // Tested before anything is written, so a refused curve leaves the piece as it was.
    if (!NurbsKnots::OrderFitsPoints(count, order))
        return false;
    NurbsKnots selector;
    std::string problem;
    std::vector<double> given = curve.knot.GetValue();
    const std::vector<double>* knots = selector.Select(count, order, given, "knot", problem);
    // Given knots that were refused are dropped and the choice is made again with an empty list.
    // If the list was empty from the start, a second try would change nothing.
    if (!knots && !given.empty()) {
        given.clear();
        knots = selector.Select(count, order, given, "knot", problem);
    }
    if (!knots)
        return false;
    // Exactly count + order knots are kept: 4 points of order 3 take the first 7. They are copied
    // while the selector and the given list are alive, as the pointer owns nothing.
    piece.knots.assign(knots->begin(), knots->begin() + (count + order));
    piece.homogeneous.reserve(points.size() * 3);
    for (size_t i = 0; i < points.size(); ++i) {
        // Narrowed before the test, so a positive double too small for a float becomes 0 and then
        // counts as 1. Trim points have three components, x, y and weight, where the surface nets
        // have four.
        float w = i < weights.size() ? static_cast<float>(weights[i]) : 1.0f;
        if (!(w > 0))
            w = 1.0f;
        piece.homogeneous.insert(piece.homogeneous.end(), {points[i].x * w, points[i].y * w, w});
    }
    piece.order = order;
    return true;
}

// A trimming contour's pieces as one closed loop in (u, v): polylines as given, curves for the tessellator
// to sample; the pieces of one Contour2D (and of the contours inside it) join into one loop.
void MeshInputsAddTrimPieces(const NodeBase* node, NurbsTrimLoop& loop, int depth) {
    // The contour itself is depth 0 and nesting is followed down to depth 16. The limit also ends
    // the recursion when a contour contains itself.
    if (!node || depth > 16)
        return;
    if (const auto* polyline = dynamic_cast<const ContourPolyline2D*>(node)) {
        const auto& points = polyline->controlPoint.GetValue();
        // A polyline needs two points to have a segment. Its piece has no knots and order 0,
        // unlike a curve's.
        if (points.size() >= 2)
            loop.push_back(NurbsTrimPiece{points, {}, {}, 0});
    } else if (const auto* curve = dynamic_cast<const NurbsCurve2D*>(node)) {
        NurbsTrimPiece piece;
        // A curve that is invalid or cannot be evaluated is left out alone; the other pieces still
        // join the loop.
        if (!curve->HasFlag(NodeBase::FlagInvalid) && MeshInputsTrimCurve(*curve, piece))
            loop.push_back(std::move(piece));
    } else if (const auto* contour = dynamic_cast<const Contour2D*>(node)) {
        // Children are added in field order, which becomes the order of the pieces along the loop.
        for (const SPtr<NodeBase>& child : contour->children.GetNodes())
            MeshInputsAddTrimPieces(ResolveProtoInstance(child.Get()), loop, depth + 1);
    }
}

template <class Surface> NurbsSurfaceInput MeshInputsSurface(const Surface& node) {
    NurbsSurfaceInput input;
    NurbsNet& net = input.surface;
    net.homogeneous = HomogeneousPoints(CoordinatePointsOf(node.controlPoint), node.weight.GetValue());
    MeshInputsNetLayout(node, net);
    // Drawing and picking tessellate the surface of the knots its render cache was made with.
    if (const NurbsSurfaceRenderFlags* cache = node.GetRenderCache(); cache && cache->knotsMade) {
        // These replace the knots that MeshInputsNetLayout has just set, so this must stay after
        // that call.
        net.uKnots = cache->uKnots;
        net.vKnots = cache->vKnots;
    }
    input.uSamples = NurbsSurfaceSamples(node.uTessellation.GetValue(), net.uDimension);
    input.vSamples = NurbsSurfaceSamples(node.vTessellation.GetValue(), net.vDimension);
    const NodeBase* texCoord = ResolveProtoInstance(node.texCoord.GetNode());
    input.hasTexture = MeshInputsTextureNet(texCoord, input.texture);
    // Three cases come out of this: no node leaves both flags false, a NurbsTextureCoordinate sets
    // hasTexture, and any other node sets withoutTexCoords.
    input.withoutTexCoords = texCoord && !input.hasTexture;
    // Resolved at compile time, because the other surface class need not have a trimmingContour
    // field. Each contour gives a loop of its own, and one that yields no pieces is not added.
    if constexpr (std::is_same_v<Surface, NurbsTrimmedSurface>) {
        for (const SPtr<NodeBase>& contour : node.trimmingContour.GetNodes()) {
            NurbsTrimLoop loop;
            MeshInputsAddTrimPieces(ResolveProtoInstance(contour.Get()), loop, 0);
            if (!loop.empty())
                input.trimLoops.push_back(std::move(loop));
        }
    }
    return input;
}

} // namespace

// Plain overloads give other source files something to link to, since the template above is local
// to this one.
NurbsSurfaceInput NurbsSurfaceInputOf(const NurbsPatchSurface& node) {
    return MeshInputsSurface(node);
}

NurbsSurfaceInput NurbsSurfaceInputOf(const NurbsTrimmedSurface& node) {
    return MeshInputsSurface(node);
}

IndexedFaceSetInput FaceSetInputOf(const IndexedFaceSet& node, const GeometryInputs& in) {
    IndexedFaceSetInput input;
    input.points = CoordinatePointsOf(node.coord);
    input.coordIndex = node.coordIndex.GetValue();
    MeshInputsProperties(input, node, in);
    // The index lists are passed as the node has them, empty ones included; no fallback to
    // coordIndex is made here.
    input.normalIndex = node.normalIndex.GetValue();
    input.colorIndex = node.colorIndex.GetValue();
    input.texCoordIndex = node.texCoordIndex.GetValue();
    input.convex = node.convex.GetValue();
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
    MeshInputsProperties(input, node, in);
    input.creaseAngle = node.creaseAngle.GetValue();
    return input;
}

ElevationGridInput GeoElevationGridInputOf(const GeoElevationGrid& node, const GeometryInputs& in,
                                           std::vector<Vec3<float>>& points,
                                           std::vector<Vec3<double>>& exact) {
    ElevationGridInput input;
    // Fills the caller's two vectors, in single and double precision, and has to run before the
    // input takes its points from them. As the points come complete, spacings and heights are not
    // set.
    node.GetScenePoints(points, exact);
    input.geo = true;
    input.geoPoints = points;
    input.geoExactPoints = exact;
    input.xDimension = node.xDimension.GetValue();
    input.zDimension = node.zDimension.GetValue();
    // Set one by one instead of through MeshInputsProperties; fogCoords and attribs keep their
    // defaults.
    input.hasNormalNode = in.hasNormalNode;
    input.normals = in.normals;
    input.normalPerVertex = node.normalPerVertex.GetValue();
    input.colors = in.colors;
    input.colorPerVertex = node.colorPerVertex.GetValue();
    input.texCoordSets = in.texCoordSets;
    input.ccw = node.ccw.GetValue();
    input.creaseAngle = static_cast<float>(node.creaseAngle.GetValue());
    return input;
}

// Takes no GeometryInputs, as an extrusion has no normal, colour or texture coordinate nodes: its
// shape comes from the spine and cross-section alone.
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

// Stamps out one ordinary function per composed set, each calling the shared template. A class
// added to this list also needs its kind checked in MeshInputsComposedKind.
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
KELVRA_COMPOSED_SET_INPUT(IndexedPatchSet)
KELVRA_COMPOSED_SET_INPUT(IndexedTriangleFanSet)
KELVRA_COMPOSED_SET_INPUT(IndexedTriangleStripSet)
#undef KELVRA_COMPOSED_SET_INPUT

} // namespace core
