/*
 * Brings the vertex buffers of a geometry node up to date and answers them for drawing.
 * UpdateGeometryCache picks the cache class by type number, and GeometryCacheOf finds or makes
 * that cache on the node. The cache weighs the node's change flags, and for many kinds the drawing
 * state, against its last build: if nothing differs it answers the buffers it has, otherwise it
 * reads the inputs, builds GeometryArrays, packs and uploads them and lowers the flags. Colours
 * are read before that test, as their component count is part of it. Primitives such as Box share
 * buffers between nodes with equal numbers.
 */
#include "render/opengl/caches/GeometryRenderCaches.h"

#include "core/nodetable/NodeTypeNumbers.h"

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "nodes/geometry/Arc2D.h"
#include "nodes/geometry/ArcClose2D.h"
#include "nodes/geometry/Box.h"
#include "nodes/geometry/Circle2D.h"
#include "nodes/geometry/Cone.h"
#include "nodes/geometry/Cylinder.h"
#include "nodes/geometry/Disk2D.h"
#include "nodes/geo/GeoElevationGrid.h"
#include "nodes/geometry/ElevationGrid.h"
#include "nodes/geometry/Extrusion.h"
#include "nodes/geometry/IndexedFaceSet.h"
#include "nodes/geometry/IndexedLineSet.h"
#include "nodes/geometry/IndexedLineSetAdjacency.h"
#include "nodes/geometry/IndexedPatchSet.h"
#include "nodes/geometry/IndexedQuadSet.h"
#include "nodes/geometry/IndexedTriangleFanSet.h"
#include "nodes/geometry/IndexedTriangleSet.h"
#include "nodes/geometry/IndexedTriangleStripSet.h"
#include "nodes/geometry/LineSet.h"
#include "nodes/geometry/PatchSet.h"
#include "nodes/geometry/PointSet.h"
#include "nodes/geometry/Polyline2D.h"
#include "nodes/geometry/Polypoint2D.h"
#include "nodes/geometry/QuadSet.h"
#include "nodes/geometry/Rectangle2D.h"
#include "nodes/geometry/Sphere.h"
#include "nodes/geometry/TriangleFanSet.h"
#include "nodes/geometry/TriangleSet.h"
#include "nodes/geometry/TriangleSet2D.h"
#include "nodes/geometry/TriangleStripSet.h"
#include "nodes/geometry/nurbs/NurbsCurve.h"
#include "nodes/geometry/nurbs/NurbsCurve2D.h"
#include "nodes/geometry/nurbs/NurbsPatchSurface.h"
#include "nodes/geometry/nurbs/NurbsTrimmedSurface.h"
#include "render/caches/ComposedTriangleMesh.h"
#include "render/caches/ElevationGridMesh.h"
#include "render/caches/ExtrusionMesh.h"
#include "render/caches/IndexedFaceSetMesh.h"
#include "render/caches/LineGeometry.h"
#include "render/caches/NurbsSurfaceMesh.h"
#include "render/caches/PatchSetArrays.h"
#include "render/caches/PrimitiveMeshes.h"
#include "render/opengl/caches/GeometryInputs.h"
#include "render/opengl/caches/MeshBuffers.h"
#include "render/opengl/caches/MeshInputs.h"
#include "render/opengl/caches/NurbsCurvePoints.h"
#include "render/opengl/caches/SharedPrimitiveBuffers.h"
#include "render/opengl/gl/GLUNurbsTessellator.h"
#include "render/opengl/gl/GLUPolygonTriangulator.h"

namespace core {

namespace {

// Made at the first call and shared by the face sets and extrusions. Builds use it without a lock,
// so they have to run one at a time.
PolygonTriangulator& GeometryTriangulator() {
    static GLUPolygonTriangulator triangulator;
    return triangulator;
}

// The inputs a rebuild reads besides the colours, which are read first for the drawing state's asks.
template <class T> void ReadVertexInputs(GeometryInputs& in, const T& node) {
    // The views filled here point into the nodes' lists, so this runs right before the build that
    // reads them. The template fits nodes that have all four fields.
    in.ReadNormal(node.normal);
    in.ReadTexCoord(node.texCoord);
    in.ReadFogCoord(node.fogCoord);
    in.ReadAttribs(node.attrib);
}

// The cache of a shaded mesh: besides the node's own flags, it rebuilds when the drawing state asks for
// normals, texture coordinates or a new colour transparency, and when the winding turns.
template <class Flags, class Mesh> class ShadedMeshCacheGL : public Flags {
public:
    // Marks what the drawing state and the winding ask for; true when a rebuild is due.
    bool NeedsBuild(const GeometryInputs& in, const GeometryDrawState& state, bool ccw) {
        const PackedGeometry& layout = buffers.Layout();
        // A normalOffset of 0 means that the packed buffer has no normals. triedNormals keeps a
        // mesh that yields none from being marked again at each lit frame. A turned winding goes
        // through the same flag, which the face set and composed set caches pass on to Build.
        if ((state.lighting && layout.normalOffset == 0 && !triedNormals) || ccw != lastCcw)
            this->Mark(&Flags::normalChanged);
        // With texturing on and no offsets, the first ask marks the mesh. After that build
        // triedTexCoords is true, so a mesh that came out without texture coordinates is left
        // alone.
        if (state.texturing && layout.texCoordOffsets.empty() && !triedTexCoords)
            this->Mark(&Flags::texCoordChanged);
        // Unordered (NaN) counts as different.
        if (in.colors.components == 3 && !(state.transparency == lastTransparency))
            this->Mark(&Flags::colorChanged);
        // The marks stay up until UploadBuilt clears them, so a caller that returns without
        // uploading finds a rebuild due again at its next update.
        return this->changed;
    }

    // Once asked for, normals and texture coordinates stay, so a geometry shared by lit and unlit
    // shapes is not rebuilt back and forth.
    template <class Input> void AskOfDrawState(Input& input, const GeometryDrawState& state) const {
        // Built lit and later drawn unlit, state.lighting is false but triedNormals is true, so a
        // rebuild for some other reason still makes normals. The transparency has no such memory:
        // the current one counts.
        input.lighting = state.lighting || triedNormals;
        input.texturing = state.texturing || triedTexCoords;
        input.transparency = state.transparency;
    }

    // Uploads the mesh just built and remembers what it was built for.
    template <class Input> const MeshBuffers* UploadBuilt(RenderBackend& backend, const Input& input) {
        // Read while the mesh is still whole, before TakeArrays below empties it. The requires
        // tests let one body serve flag records and meshes with and without these members.
        if constexpr (requires { this->normalsPerVertex; })
            if constexpr (requires { mesh.NormalPerVertex(); })
                this->normalsPerVertex = mesh.NormalPerVertex();
        // A face set's arrays are not read again before its next build, which makes them anew: they are
        // freed as they are packed, so a big mesh never holds them, their packed copy and the driver's
        // copy at once, nor a second copy of everything the driver holds afterwards.
        if constexpr (requires { mesh.TakeArrays(); })
            buffers.Upload(backend, PackedGeometry::Pack(mesh.TakeArrays()));
        else
            buffers.Upload(backend, PackedGeometry::Pack(mesh.Arrays()));
        // Taken from the packed layout and not from what was asked, since a mesh can be asked for
        // texture coordinates or normals and give none.
        if constexpr (requires { this->holdsTexCoords; })
            this->holdsTexCoords = !buffers.Layout().texCoordOffsets.empty();
        if constexpr (requires { this->holdsNormals; })
            this->holdsNormals = buffers.Layout().normalOffset != 0;
        if constexpr (requires { this->drawnMesh; })
            this->drawnMesh = &mesh;
        // The flags are lowered after the upload, and the notes that follow come from the input,
        // so they tell what was built. As AskOfDrawState feeds the old triedNormals into
        // input.lighting, it stays true once set; the same goes for triedTexCoords.
        this->Clear();
        lastTransparency = input.transparency;
        lastCcw = input.ccw;
        triedNormals = input.lighting;
        triedTexCoords = input.texturing;
        return &buffers;
    }

    Mesh mesh;
    MeshBuffers buffers;
    float lastTransparency = 0;
    bool lastCcw = true;
    // Whether the last build was asked for them; a geometry that cannot give them is not rebuilt again
    // for the asking.
    bool triedNormals = false;
    bool triedTexCoords = false;
};

// Adds one more reason to rebuild to those of the base class: buffers packed as flat faces that
// the drawing state can no longer use.
class FaceSetCacheGL : public ShadedMeshCacheGL<GeometryRenderFlags, IndexedFaceSetMesh> {
public:
    const MeshBuffers* Update(const IndexedFaceSet& node, RenderBackend& backend,
                              const GeometryDrawState& state) {
        GeometryInputs in;
        in.ReadColor(node.color);
        // Once drawn where flat faces would look different, the set stays smooth, so a geometry shared
        // by differently lit shapes is not rebuilt back and forth.
        if (!state.flatFaces)
            smoothOnly = true;
        // Say the set was built flat and is now drawn with state.flatFaces false: smoothOnly turns
        // true while the layout is still flat, so a rebuild is forced even with no flag up. That
        // build asks for no flat faces, which is what ends the condition.
        const bool leaveFlat = smoothOnly && buffers.Layout().flatFaces;
        if (!NeedsBuild(in, state, node.ccw.GetValue()) && !leaveFlat)
            return &buffers;
        ReadVertexInputs(in, node);
        IndexedFaceSetInput input = FaceSetInputOf(node, in);
        AskOfDrawState(input, state);
        input.flatFaces = !smoothOnly;
        // The second argument is false when neither the points nor the normals were marked, as
        // after a change of colours alone. It has to be worked out before UploadBuilt, which
        // clears both flags.
        mesh.Build(input, coordChanged || normalChanged, &GeometryTriangulator(), node.GetBrowserContext());
        return UploadBuilt(backend, input);
    }

    bool smoothOnly = false;
};

// One cache class serves the triangle, quad, fan and strip sets, indexed or not, and the
// IndexedPatchSet. What differs between them is settled in ComposedSetInputOf, so a further set of
// this family needs an overload there and a case in the switch.
class ComposedSetCacheGL : public ShadedMeshCacheGL<GeometryRenderFlags, ComposedTriangleMesh> {
public:
    template <class T>
    const MeshBuffers* Update(const T& node, RenderBackend& backend, const GeometryDrawState& state) {
        GeometryInputs in;
        in.ReadColor(node.color);
        if (!NeedsBuild(in, state, node.ccw.GetValue()))
            return &buffers;
        ReadVertexInputs(in, node);
        ComposedTriangleInput input = ComposedSetInputOf(node, in);
        AskOfDrawState(input, state);
        input.strictConformance = state.strictConformance;
        mesh.Build(input, coordChanged || normalChanged);
        return UploadBuilt(backend, input);
    }
};

// A primitive draws from the buffers it shares with every equal primitive; a change of its own numbers
// looks its buffers up again (UpdatePrimitive).
class PrimitiveCacheGL : public PrimitiveRenderFlags {
public:
    // Null until the first UpdatePrimitive. The shared ownership keeps the buffers alive for this
    // node even when another node that drew from them changes and lets go.
    std::shared_ptr<const MeshBuffers> buffers;
};

// Unlike the set caches, this one has a Build that can refuse its input, and then the previous
// buffers are answered with the flags still up.
class ElevationGridCacheGL : public ShadedMeshCacheGL<ElevationGridRenderFlags, ElevationGridMesh> {
public:
    const MeshBuffers* Update(const ElevationGrid& node, RenderBackend& backend,
                              const GeometryDrawState& state) {
        GeometryInputs in;
        in.ReadColor(node.color);
        if (!NeedsBuild(in, state, node.ccw.GetValue()))
            return &buffers;
        ReadVertexInputs(in, node);
        ElevationGridInput input = ElevationGridInputOf(node, in);
        AskOfDrawState(input, state);
        // Too few heights: the flags stay and the last build is drawn until the node changes.
        if (!mesh.Build(input))
            return &buffers;
        return UploadBuilt(backend, input);
    }
};

// The grid points come converted from the node, which updates them first.
class GeoElevationGridCacheGL : public ShadedMeshCacheGL<ElevationGridRenderFlags, ElevationGridMesh> {
public:
    const MeshBuffers* Update(GeoElevationGrid& node, RenderBackend& backend, const GeometryDrawState& state) {
        node.UpdateBounds();
        GeometryInputs in;
        in.ReadColor(node.color);
        if (!NeedsBuild(in, state, node.ccw.GetValue()))
            return &buffers;
        // Normals and texture coordinates are read one by one here, as ReadVertexInputs would also
        // read fog coordinates and attributes.
        in.ReadNormal(node.normal);
        in.ReadTexCoord(node.texCoord);
        ElevationGridInput input = GeoElevationGridInputOf(node, in, points, exactPoints);
        AskOfDrawState(input, state);
        if (!mesh.Build(input))
            return &buffers;
        // Two triangles per cell: 5 by 4 points make 4 by 3 cells, hence 24. A dimension below 1
        // counts as no cells. The product is formed in 64 bits and capped before it is narrowed,
        // because 65536 by 65536 points would give about 8.6 billion, far above INT32_MAX.
        node.SetTriangleCount(static_cast<int32_t>(
            std::min<int64_t>(2 * std::max<int64_t>(int64_t{input.xDimension} - 1, 0) *
                                  std::max<int64_t>(int64_t{input.zDimension} - 1, 0),
                              INT32_MAX)));
        return UploadBuilt(backend, input);
    }

    // Storage handed to GeoElevationGridInputOf. As members the two lists outlive the input made
    // from them and the build that reads it.
    std::vector<Vec3<float>> points;
    std::vector<Vec3<double>> exactPoints;
};

// Rebuilds on four change flags of the node or on a changed cap, winding or convexity. The drawing
// state plays no part, so Update does not take one.
class ExtrusionCacheGL : public ExtrusionRenderFlags {
public:
    const MeshBuffers* Update(const Extrusion& node, RenderBackend& backend) {
        const bool shape[4] = {node.beginCap.GetValue(), node.endCap.GetValue(), node.ccw.GetValue(),
                               node.convex.GetValue()};
        // These values are compared with those of the last build instead of being flagged. Turning
        // endCap off gives true, false, true, true against four trues, which differ, so the mesh
        // is built again.
        const bool shapeChanged = !std::equal(shape, shape + 4, lastShape);
        if (!(spineChanged || crossSectionChanged || orientationChanged || scaleChanged || shapeChanged))
            return &buffers;
        const ExtrusionInput input = ExtrusionInputOf(node);
        mesh.Build(input, GeometryTriangulator(), node.GetBrowserContext());
        buffers.Upload(backend, PackedGeometry::Pack(mesh.Arrays()));
        Clear();
        // Noted after the upload, next to Clear, so that flags and remembered values describe the
        // same build.
        std::copy(shape, shape + 4, lastShape);
        return &buffers;
    }

    ExtrusionMesh mesh;
    MeshBuffers buffers;
    bool lastShape[4] = {true, true, true, true};
};

// The caches of the line, point and planar list geometries: one rebuild flag block, and the colours'
// transparency (and for TriangleSet2D the texturing) as the only asks of the drawing state.
template <class Flags> class ListCacheGL : public Flags {
public:
    template <class Build>
    const MeshBuffers* Update(RenderBackend& backend, const GeometryDrawState& state, int colorComponents,
                              bool wantsTexCoords, Build build) {
        // Three-component colours are built with the state's transparency, so a new value outdates
        // the buffers; four-component ones cause no rebuild here. A NaN compares unequal and
        // counts as a change, as in NeedsBuild.
        if (colorComponents == 3 && !(state.transparency == lastTransparency))
            this->changed = 1;
        if (wantsTexCoords && state.texturing && !triedTexCoords)
            this->changed = 1;
        if (!this->changed)
            return &buffers;
        // `build` is called nowhere else, so callers put the reading of their fields into it and a
        // steady frame skips that work.
        buffers.Upload(backend, PackedGeometry::Pack(build()));
        this->Clear();
        lastTransparency = state.transparency;
        // Holds what this state asked, without the lasting memory of ShadedMeshCacheGL. A rebuild
        // in an untextured state sets it back to false, and the next textured draw then builds
        // again. It matters only to callers that pass wantsTexCoords.
        triedTexCoords = state.texturing;
        return &buffers;
    }

    MeshBuffers buffers;
    float lastTransparency = 0;
    bool triedTexCoords = false;
};

// Line and point sets over a coordinate node; `coordIndex` is null for the plain sets.
template <class Flags, class T>
const MeshBuffers* UpdateLines(T& node, RenderBackend& backend, const GeometryDrawState& state);

// ArcClose2D and Disk2D build their own triangles; the cache only uploads them after each build.
class TriangleMeshCacheGL : public PrimitiveRenderFlags {
public:
    // Copies the planar mesh into GeometryArrays, giving the positions z = 0, so (1, 2) becomes
    // (1, 2, 0). The mesh must have been built before the call, since this method reads what it
    // finds there.
    const MeshBuffers* Update(const TriangleMesh& mesh, RenderBackend& backend) {
        if (!changed)
            return &buffers;
        GeometryArrays a;
        for (const Vec2<float>& p : mesh.positions)
            a.positions.emplace_back(p.x, p.y, 0.0f);
        a.normals = mesh.normals;
        // One set of two components, filled as x, y, x, y: four points give 8 floats.
        a.texCoordSets.push_back({{}, 2});
        for (const Vec2<float>& t : mesh.texCoords) {
            a.texCoordSets[0].values.push_back(t.x);
            a.texCoordSets[0].values.push_back(t.y);
        }
        a.indices.assign(mesh.indices.begin(), mesh.indices.end());
        // One range covers the whole index list, so the indices are read in threes.
        a.AddRange(MeshPrimitive::Triangles, 0, static_cast<uint32_t>(a.indices.size()));
        a.triangleCount = static_cast<uint32_t>(mesh.triangleCount);
        buffers.Upload(backend, PackedGeometry::Pack(a));
        changed = 0;
        return &buffers;
    }

    MeshBuffers buffers;
};

// A NURBS curve's polyline, evaluated again when its points, weights, knots or tessellation change.
class NurbsCurveCacheGL : public NurbsCurveRenderFlags {
public:
    // `evaluate` runs only when one of the flags is up. Its points are drawn as a single line
    // strip over the whole list; an empty list gives a range of length 0.
    template <class Evaluate> const MeshBuffers* Update(RenderBackend& backend, Evaluate evaluate) {
        if (!(controlPointChanged || weightChanged || knotChanged || tessellationChanged))
            return &buffers;
        GeometryArrays a;
        a.positions = evaluate();
        a.AddRange(MeshPrimitive::LineStrip, 0, static_cast<uint32_t>(a.positions.size()));
        buffers.Upload(backend, PackedGeometry::Pack(a));
        // The same four flags that are tested above are lowered here. A flag added to one place
        // belongs in the other too, or the curve would be evaluated at each update or miss the
        // change.
        controlPointChanged = weightChanged = knotChanged = tessellationChanged = 0;
        return &buffers;
    }

    MeshBuffers buffers;
};

// One tessellator for the patch and trimmed surfaces, made at the first call and used by their
// builds one after the other.
NurbsSurfaceTessellator& SurfaceTessellator() {
    static GLUNurbsTessellator tessellator;
    return tessellator;
}

class NurbsSurfaceCacheGL : public NurbsSurfaceRenderFlags {
public:
    // The template covers both surface classes; NurbsSurfaceInputOf brings them into one input
    // form. The drawing state is not asked, so lighting or texturing alone causes no rebuild.
    template <class Surface> const MeshBuffers* Update(Surface& node, RenderBackend& backend) {
        if (!(controlPointChanged || weightChanged || uTessellationChanged || vTessellationChanged ||
              trimChanged || texCoordChanged))
            return &buffers;
        const NurbsSurfaceInput input = NurbsSurfaceInputOf(node);
        // The knots are copied into the flag record while knotsMade is 0; later builds leave
        // uKnots and vKnots as they are.
        if (!knotsMade) {
            uKnots = input.surface.uKnots;
            vKnots = input.surface.vKnots;
            knotsMade = 1;
        }
        GeometryArrays arrays;
        SurfaceTessellator().Tessellate(input, arrays);
        buffers.Upload(backend, PackedGeometry::Pack(arrays));
        controlPointChanged = weightChanged = uTessellationChanged = vTessellationChanged = trimChanged =
            texCoordChanged = 0;
        return &buffers;
    }

    MeshBuffers buffers;
};

// The node's cache of type C, made when it has none; null when it holds one of another kind (made
// outside the renderer, as tests do).
template <class C, class Node> C* GeometryCacheOf(Node& node) {
    // C has to convert to the record type that the node's slot takes, which is why the list caches
    // are templates over the node's flag type. A cache already there is not replaced, even when it
    // is of another class.
    if (!node.GetRenderCache())
        node.SetRenderCache(std::make_unique<C>());
    auto* cache = node.GetRenderCache();
    // Nearly always the cache is of the very class this function made; that test is a compare where the
    // cast walks the class hierarchy, once per shape and frame.
    if (typeid(*cache) == typeid(C))
        return static_cast<C*>(cache);
    return dynamic_cast<C*>(cache);
}

template <class T>
const MeshBuffers* UpdateComposed(NodeBase& base, RenderBackend& backend, const GeometryDrawState& state) {
    // The cast is unchecked: T must be the class that belongs to the type number of the case
    // calling this.
    auto& node = static_cast<T&>(base);
    ComposedSetCacheGL* cache = GeometryCacheOf<ComposedSetCacheGL>(node);
    return cache ? cache->Update(node, backend, state) : nullptr;
}

// The numbers a primitive is built from and its build from exactly those, so that equal numbers build
// equal arrays.
struct PrimitiveRecipe {
    // Numbers a recipe does not give are 0, so a Box has x, y, z, 0. Counts and switches are
    // stored as floats beside the lengths.
    std::array<float, 4> numbers;
    // Holds copies of the numbers and not the node, because the buffers it builds can serve other
    // nodes. If it read something that `numbers` lacks, two different shapes would share one key.
    std::function<GeometryArrays()> build;
};

// The recipe is read only when the node changed: a steady frame reads no field of the primitive.
template <class T, class Recipe> const MeshBuffers* UpdatePrimitive(T& node, RenderBackend& backend, Recipe recipe) {
    PrimitiveCacheGL* cache = GeometryCacheOf<PrimitiveCacheGL>(node);
    if (!cache)
        return nullptr;
    // A cache just made has no buffers, so the first update looks them up whatever `changed` says.
    if (cache->changed || !cache->buffers) {
        const PrimitiveRecipe made = recipe(node);
        // The type number is part of the key: a Rectangle2D of 2 by 3 and a Circle2D with radius 2
        // and 3 points both have the numbers 2, 3, 0, 0 and must not share buffers.
        cache->buffers = SharedPrimitiveBuffers(backend, PrimitiveKey{node.GetNodeType(), made.numbers}, made.build);
        cache->changed = 0;
    }
    return cache->buffers.get();
}

template <class Flags, class T>
const MeshBuffers* UpdateLines(T& node, RenderBackend& backend, const GeometryDrawState& state) {
    ListCacheGL<Flags>* cache = GeometryCacheOf<ListCacheGL<Flags>>(node);
    if (!cache)
        return nullptr;
    GeometryInputs in;
    // Read on each call, as ListCacheGL needs the component count for its test. The other inputs
    // wait inside the lambda until a rebuild is due; it captures `in` by reference, which holds
    // because Update calls it before returning.
    in.ReadColor(node.color);
    return cache->Update(backend, state, in.colors.components, false, [&] {
        in.ReadFogCoord(node.fogCoord);
        in.ReadAttribs(node.attrib);
        LineAttributes p;
        p.colors = in.colors;
        p.fogCoords = in.fogCoords;
        p.attribs = in.attribs;
        p.transparency = state.transparency;
        const std::span<const Vec3<float>> points = CoordinatePointsOf(node.coord);
        // The node's members choose the build at compile time: coordIndex means an indexed set,
        // vertexCount a LineSet, and neither a PointSet. The last argument of IndexedLines is true
        // for the adjacency set alone.
        if constexpr (requires { node.coordIndex; }) {
            p.colorIndex = node.colorIndex.GetValue();
            p.colorPerVertex = node.colorPerVertex.GetValue();
            return linegeometry::IndexedLines(points, node.coordIndex.GetValue(), p,
                                              std::is_same_v<T, IndexedLineSetAdjacency>);
        } else if constexpr (requires { node.vertexCount; }) {
            return linegeometry::Lines(points, node.vertexCount.GetValue(), p);
        } else {
            return linegeometry::Points(points, p);
        }
    });
}

template <class T>
const MeshBuffers* UpdatePlanar(T& node, RenderBackend& backend, const GeometryDrawState& state) {
    ListCacheGL<GeometryRenderFlags>* cache = GeometryCacheOf<ListCacheGL<GeometryRenderFlags>>(node);
    if (!cache)
        return nullptr;
    GeometryInputs in;
    in.ReadColor(node.color);
    // Fixed at compile time, so texCoord and vertices are looked for in TriangleSet2D alone. The
    // other two pass false and are not rebuilt for texturing; of them, Polyline2D is told by its
    // lineSegments field.
    constexpr bool kTextured = std::is_same_v<T, TriangleSet2D>;
    return cache->Update(backend, state, in.colors.components, kTextured, [&] {
        in.ReadAttribs(node.attrib);
        LineAttributes p;
        p.colors = in.colors;
        p.attribs = in.attribs;
        p.transparency = state.transparency;
        if constexpr (kTextured) {
            in.ReadTexCoord(node.texCoord);
            return linegeometry::TriangleSet2D(node.vertices.GetValue(), p, in.texCoordSets, state.texturing,
                                               state.strictConformance);
        } else if constexpr (requires { node.lineSegments; }) {
            return linegeometry::Polyline2D(node.lineSegments.GetValue(), node.vertexCount.GetValue(), p);
        } else {
            return linegeometry::Polypoint2D(node.point.GetValue(), p);
        }
    });
}

template <class T>
const MeshBuffers* UpdatePatches(T& node, RenderBackend& backend, const GeometryDrawState& state) {
    ListCacheGL<GeometryRenderFlags>* cache = GeometryCacheOf<ListCacheGL<GeometryRenderFlags>>(node);
    if (!cache)
        return nullptr;
    GeometryInputs in;
    in.ReadColor(node.color);
    // Passes false for wantsTexCoords although texture coordinates are read: they go into the
    // input whatever the state asks, so switching texturing on needs no rebuild.
    return cache->Update(backend, state, in.colors.components, false, [&] {
        ReadVertexInputs(in, node);
        PatchSetInput input;
        input.points = CoordinatePointsOf(node.coord);
        input.normals = in.normals;
        input.normalPerVertex = node.normalPerVertex.GetValue();
        input.colors = in.colors;
        input.colorPerVertex = node.colorPerVertex.GetValue();
        input.texCoordSets = in.texCoordSets;
        input.fogCoords = in.fogCoords;
        input.attribs = in.attribs;
        input.transparency = state.transparency;
        return PatchSetArrays(input);
    });
}

// The triangles are built into node.mesh before the cache is asked, as TriangleMeshCacheGL only
// packs what it finds there. The cache hangs on the mesh, not on the geometry node, so
// GeometryCacheOf is given node.mesh.
template <class T> const MeshBuffers* UpdateTriangleMesh(T& node, RenderBackend& backend, int resolution) {
    if constexpr (std::is_same_v<T, ArcClose2D>)
        node.mesh.BuildArcClose2D(node, resolution);
    else
        node.mesh.BuildDisk2D(node, resolution);
    TriangleMeshCacheGL* cache = GeometryCacheOf<TriangleMeshCacheGL>(node.mesh);
    return cache ? cache->Update(node.mesh, backend) : nullptr;
}

} // namespace

// Answers null for an invalid node, for a type number without a case below, and for a node that
// holds a cache of a foreign class. The buffers answered belong to the node's cache, or are shared
// through it for primitives, and may stem from an earlier build. The static_casts rely on type
// number and class agreeing.
const MeshBuffers* UpdateGeometryCache(NodeBase& node, RenderBackend& backend,
                                       const GeometryDrawState& state) {
    // Tested first, so that no cache is made for an invalid node.
    if (node.HasFlag(NodeBase::FlagInvalid))
        return nullptr;
    // Zero or a negative number in the drawing state falls back to 10.
    const int resolution = state.primitiveResolution > 0 ? state.primitiveResolution : 10;
    // The kind comes from the type number: one switch instead of a cast per geometry class tried.
    switch (node.GetNodeType()) {
    case NodeTypeIndexedFaceSet: {
        auto* faces = static_cast<IndexedFaceSet*>(&node);
        FaceSetCacheGL* cache = GeometryCacheOf<FaceSetCacheGL>(*faces);
        return cache ? cache->Update(*faces, backend, state) : nullptr;
    }
    case NodeTypeTriangleSet:
        return UpdateComposed<TriangleSet>(node, backend, state);
    case NodeTypeQuadSet:
        return UpdateComposed<QuadSet>(node, backend, state);
    case NodeTypeTriangleFanSet:
        return UpdateComposed<TriangleFanSet>(node, backend, state);
    case NodeTypeTriangleStripSet:
        return UpdateComposed<TriangleStripSet>(node, backend, state);
    case NodeTypeIndexedTriangleSet:
        return UpdateComposed<IndexedTriangleSet>(node, backend, state);
    case NodeTypeIndexedQuadSet:
        return UpdateComposed<IndexedQuadSet>(node, backend, state);
    case NodeTypeIndexedTriangleFanSet:
        return UpdateComposed<IndexedTriangleFanSet>(node, backend, state);
    case NodeTypeIndexedTriangleStripSet:
        return UpdateComposed<IndexedTriangleStripSet>(node, backend, state);
    case NodeTypeBox:
        return UpdatePrimitive(static_cast<Box&>(node), backend, [](const Box& box) {
            const Vec3<float> size = box.size.GetValue();
            return PrimitiveRecipe{{size.x, size.y, size.z}, [size] { return primitives::Box(size); }};
        });
    case NodeTypeCone:
        return UpdatePrimitive(static_cast<Cone&>(node), backend, [resolution](const Cone& cone) {
            const float radius = cone.bottomRadius.GetValue();
            const float height = cone.height.GetValue();
            // The resolution joins the key, since the same radius and height at another resolution
            // give other triangles. The node has the last word on it.
            const int n = cone.GetTessellationResolution(resolution);
            const bool side = cone.side.GetValue(), bottom = cone.bottom.GetValue();
            // One bit per switch: the side alone gives 1, the bottom alone 2, both 3. Cones with
            // different parts thus get different keys while using a single slot of the four.
            const float parts = static_cast<float>(int(side) | int(bottom) << 1);
            return PrimitiveRecipe{{radius, height, static_cast<float>(n), parts},
                                   [=] { return primitives::Cone(radius, height, n, side, bottom); }};
        });
    case NodeTypeCylinder:
        return UpdatePrimitive(static_cast<Cylinder&>(node), backend, [resolution](const Cylinder& cylinder) {
            const float radius = cylinder.radius.GetValue();
            const float height = cylinder.height.GetValue();
            const int n = cylinder.GetTessellationResolution(resolution);
            const bool side = cylinder.side.GetValue(), top = cylinder.top.GetValue();
            const bool bottom = cylinder.bottom.GetValue();
            // Side, top and bottom take bits 0, 1 and 2, so a cylinder without its top gives 1 + 4
            // = 5. The shifts bind tighter than the |, so no parentheses are needed.
            const float parts = static_cast<float>(int(side) | int(top) << 1 | int(bottom) << 2);
            return PrimitiveRecipe{{radius, height, static_cast<float>(n), parts},
                                   [=] { return primitives::Cylinder(radius, height, n, side, top, bottom); }};
        });
    case NodeTypeSphere:
        return UpdatePrimitive(static_cast<Sphere&>(node), backend, [resolution](const Sphere& sphere) {
            const float radius = sphere.radius.GetValue();
            const int n = sphere.GetTessellationResolution(resolution);
            return PrimitiveRecipe{{radius, static_cast<float>(n)}, [=] { return primitives::Sphere(radius, n); }};
        });
    case NodeTypeArc2D:
        return UpdatePrimitive(static_cast<Arc2D&>(node), backend, [resolution](const Arc2D& arc) {
            const float radius = arc.radius.GetValue();
            const float start = arc.startAngle.GetValue();
            const float end = arc.endAngle.GetValue();
            const int n = arc.GetTessellationResolution(resolution);
            // Fills the four slots; a further number would need a longer array in PrimitiveRecipe
            // and in the key made from it.
            return PrimitiveRecipe{{radius, start, end, static_cast<float>(n)},
                                   [=] { return primitives::Arc2D(radius, start, end, n); }};
        });
    case NodeTypeCircle2D:
        return UpdatePrimitive(static_cast<Circle2D&>(node), backend, [resolution](const Circle2D& circle) {
            const float radius = circle.radius.GetValue();
            // The key holds the point count the node derives, not the resolution, so two
            // resolutions that lead to the same count share one set of buffers.
            const int points = circle.GetTessellationPointCount(resolution);
            return PrimitiveRecipe{{radius, static_cast<float>(points)},
                                   [=] { return primitives::Circle2D(radius, points); }};
        });
    case NodeTypeRectangle2D:
        return UpdatePrimitive(static_cast<Rectangle2D&>(node), backend, [](const Rectangle2D& rectangle) {
            const Vec2<float> size = rectangle.size.GetValue();
            return PrimitiveRecipe{{size.x, size.y}, [size] { return primitives::Rectangle2D(size); }};
        });
    case NodeTypeElevationGrid: {
        auto* grid = static_cast<ElevationGrid*>(&node);
        ElevationGridCacheGL* cache = GeometryCacheOf<ElevationGridCacheGL>(*grid);
        return cache ? cache->Update(*grid, backend, state) : nullptr;
    }
    case NodeTypeGeoElevationGrid: {
        auto* geoGrid = static_cast<GeoElevationGrid*>(&node);
        GeoElevationGridCacheGL* cache = GeometryCacheOf<GeoElevationGridCacheGL>(*geoGrid);
        return cache ? cache->Update(*geoGrid, backend, state) : nullptr;
    }
    case NodeTypeExtrusion: {
        auto* extrusion = static_cast<Extrusion*>(&node);
        ExtrusionCacheGL* cache = GeometryCacheOf<ExtrusionCacheGL>(*extrusion);
        return cache ? cache->Update(*extrusion, backend) : nullptr;
    }
    case NodeTypePatchSet: {
        auto* patches = static_cast<PatchSet*>(&node);
        return UpdatePatches(*patches, backend, state);
    }
    case NodeTypeIndexedPatchSet: {
        // Built as an IndexedQuadSet (normals when lit), its quads drawn as patches.
        return UpdateComposed<IndexedPatchSet>(node, backend, state);
    }
    case NodeTypeIndexedLineSet: {
        auto* lines = static_cast<IndexedLineSet*>(&node);
        // The flag type given here also picks the cache class. IndexedLineSet has a record of its
        // own, while the adjacency, line and point sets below go by LineRenderFlags.
        return UpdateLines<IndexedLineRenderFlags>(*lines, backend, state);
    }
    case NodeTypeIndexedLineSetAdjacency: {
        auto* adjacency = static_cast<IndexedLineSetAdjacency*>(&node);
        return UpdateLines<LineRenderFlags>(*adjacency, backend, state);
    }
    case NodeTypeLineSet: {
        auto* lineSet = static_cast<LineSet*>(&node);
        return UpdateLines<LineRenderFlags>(*lineSet, backend, state);
    }
    case NodeTypePointSet: {
        auto* pointSet = static_cast<PointSet*>(&node);
        return UpdateLines<LineRenderFlags>(*pointSet, backend, state);
    }
    case NodeTypePolyline2D: {
        auto* polyline = static_cast<Polyline2D*>(&node);
        return UpdatePlanar(*polyline, backend, state);
    }
    case NodeTypePolypoint2D: {
        auto* polypoint = static_cast<Polypoint2D*>(&node);
        return UpdatePlanar(*polypoint, backend, state);
    }
    case NodeTypeTriangleSet2D: {
        auto* triangles2D = static_cast<TriangleSet2D*>(&node);
        return UpdatePlanar(*triangles2D, backend, state);
    }
    case NodeTypeArcClose2D: {
        auto* arcClose = static_cast<ArcClose2D*>(&node);
        // The resolution goes into the mesh the node owns, so equal arcs do not share buffers as
        // the primitives above do.
        return UpdateTriangleMesh(*arcClose, backend, resolution);
    }
    case NodeTypeDisk2D: {
        auto* disk = static_cast<Disk2D*>(&node);
        return UpdateTriangleMesh(*disk, backend, resolution);
    }
    case NodeTypeNurbsPatchSurface: {
        auto* patch = static_cast<NurbsPatchSurface*>(&node);
        NurbsSurfaceCacheGL* cache = GeometryCacheOf<NurbsSurfaceCacheGL>(*patch);
        return cache ? cache->Update(*patch, backend) : nullptr;
    }
    case NodeTypeNurbsTrimmedSurface: {
        auto* trimmed = static_cast<NurbsTrimmedSurface*>(&node);
        NurbsSurfaceCacheGL* cache = GeometryCacheOf<NurbsSurfaceCacheGL>(*trimmed);
        return cache ? cache->Update(*trimmed, backend) : nullptr;
    }
    case NodeTypeNurbsCurve: {
        auto* curve = static_cast<NurbsCurve*>(&node);
        NurbsCurveCacheGL* cache = GeometryCacheOf<NurbsCurveCacheGL>(*curve);
        // The lambda reads the curve's fields only if the cache finds a flag up, and does so
        // before Update returns, which is why capturing by reference is enough.
        return cache ? cache->Update(backend,
                                     [&] {
                                         return EvaluateNurbsCurve(
                                             CoordinatePointsOf(curve->controlPoint),
                                             curve->weight.GetValue(), curve->knot.GetValue(),
                                             curve->order.GetValue(), curve->tessellation.GetValue());
                                     })
                     : nullptr;
    }
    case NodeTypeNurbsCurve2D: {
        auto* curve2D = static_cast<NurbsCurve2D*>(&node);
        NurbsCurveCacheGL* cache = GeometryCacheOf<NurbsCurveCacheGL>(*curve2D);
        return cache ? cache->Update(backend,
                                     [&] {
                                         // Lifts the points to z = 0, (2, 3) becoming (2, 3, 0),
                                         // so that one evaluator serves both kinds of curve. The
                                         // list is made inside the lambda and so costs nothing
                                         // while the curve is unchanged.
                                         std::vector<Vec3<float>> flat;
                                         for (const Vec2<float>& p : curve2D->controlPoint.GetValue())
                                             flat.emplace_back(p.x, p.y, 0.0f);
                                         return EvaluateNurbsCurve(
                                             flat, curve2D->weight.GetValue(), curve2D->knot.GetValue(),
                                             curve2D->order.GetValue(), curve2D->tessellation.GetValue());
                                     })
                     : nullptr;
    }
    default:
        return nullptr;
    }
}

} // namespace core
