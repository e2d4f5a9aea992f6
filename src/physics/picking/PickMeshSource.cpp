#include "physics/picking/PickMeshSource.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geo/GeoElevationGrid.h"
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
#include "nodes/geometry/nurbs/NurbsPatchSurface.h"
#include "nodes/geometry/nurbs/NurbsTrimmedSurface.h"
#include "render/caches/ComposedTriangleMesh.h"
#include "render/caches/ElevationGridMesh.h"
#include "render/caches/ElevationGridRenderFlags.h"
#include "render/caches/ExtrusionMesh.h"
#include "render/caches/FaceList.h"
#include "render/caches/GeometryArrays.h"
#include "render/caches/GeometryRenderFlags.h"
#include "render/caches/IndexedFaceSetMesh.h"
#include "render/opengl/caches/GeometryInputs.h"
#include "render/opengl/caches/MeshInputs.h"
#include "render/opengl/gl/GLUNurbsTessellator.h"
#include "render/opengl/gl/GLUPolygonTriangulator.h"

#include <cstring>
#include <limits>
#include <vector>

namespace core::picking {

namespace {

PolygonTriangulator& PickTriangulator() {
    static GLUPolygonTriangulator triangulator;
    return triangulator;
}

NurbsSurfaceTessellator& PickSurfaceTessellator() {
    static GLUNurbsTessellator tessellator;
    return tessellator;
}

PickMesh::Sides SidesOf(bool solid, bool ccw) {
    if (!solid)
        return PickMesh::Sides::Both;
    return ccw ? PickMesh::Sides::CounterClockwise : PickMesh::Sides::Clockwise;
}

// The texture coordinates a picked mesh keeps: its first set of two components, and where it stands
// among the sets, which chooses its slice of a face set's texCoordIndex.
void AddPlainTexCoordSet(PickMeshSource::Fingerprint& key, const GeometryInputs& in) {
    for (size_t unit = 0; unit < in.texCoordSets.size(); ++unit)
        if (in.texCoordSets[unit].components == 2) {
            key.AddValue(unit);
            key.AddSpan(in.texCoordSets[unit].values);
            return;
        }
    key.AddValue(std::numeric_limits<size_t>::max());
}

// The normals and texture coordinates a picked mesh is built with.
template <class T> void ReadShadingInputs(GeometryInputs& in, const T& node) {
    in.ReadNormal(node.normal);
    in.ReadTexCoord(node.texCoord);
}

bool HoldsTexCoords(const GeometryRenderFlags* drawn) {
    return drawn && drawn->holdsTexCoords;
}

bool HoldsNormals(const GeometryRenderFlags* drawn) {
    return drawn && drawn->holdsNormals;
}

// What shades a mesh besides its points: its normals, first texture coordinates and winding.
template <class Input>
void AddShadingInputs(PickMeshSource::Fingerprint& key, const Input& input, const GeometryInputs& in) {
    key.AddSpan(input.normals);
    AddPlainTexCoordSet(key, in);
    key.AddValue(input.normalPerVertex);
    key.AddValue(input.ccw);
}

template <class T>
bool ComposedSetMesh(T& node, PickMeshSource::Fingerprint& key, PickMesh& mesh, PickMesh::Sides& sides,
                     bool& drawnTexCoords) {
    drawnTexCoords = HoldsTexCoords(node.GetRenderCache());
    GeometryInputs in;
    ReadShadingInputs(in, node);
    ComposedTriangleInput input = ComposedSetInputOf(node, in);
    input.texturing = true;
    // A set drawn without normals (unlit, or not yet drawn) has none to give a hit.
    mesh.faceNormals = !HoldsNormals(node.GetRenderCache());
    mesh.clockwiseFront = !input.ccw;
    const bool solid = node.solid.GetValue();
    key.AddSpan(input.points);
    key.AddSpan(input.index);
    key.AddSpan(input.counts);
    AddShadingInputs(key, input, in);
    key.AddValue(solid);
    if (key.End())
        return false;
    ComposedTriangleMesh built;
    built.Build(input, true);
    mesh.Clear();
    mesh.AddArrays(built.Arrays());
    sides = SidesOf(solid, input.ccw);
    return true;
}

// The normal each fan triangle of a face set reports when its faces are shaded one normal each: its
// face's normal at the last corner but one, from that corner's two neighbours, so every point of a face
// that is not flat reports the same normal. Empty for a set the triangulator cut; zero for a face whose
// corner there is straight (its triangles report their own).
std::vector<Vec3<float>> FanFaceNormals(const IndexedFaceSetInput& input, const IndexedFaceSetMesh& built,
                                        size_t triangleCount) {
    std::vector<Vec3<float>> normals;
    if (built.GetForm() == IndexedFaceSetMesh::Form::Tessellated)
        return normals;
    const FaceList faces(input.coordIndex, input.points.size());
    if (faces.TriangleCount() != triangleCount)
        return normals;
    normals.reserve(triangleCount);
    for (size_t f = 0; f < faces.FaceCount(); ++f) {
        const std::span<const int32_t> corners = faces.Corners(f);
        const size_t n = corners.size();
        if (n < 3)
            continue;
        auto corner = [&](size_t k) { return input.points[static_cast<size_t>(input.coordIndex[corners[k]])]; };
        normals.insert(normals.end(), n - 2, (corner(n - 1) - corner(n - 2)).Cross(corner(0) - corner(n - 2)));
    }
    return normals;
}

bool FaceSetMesh(IndexedFaceSet& node, PickMeshSource::Fingerprint& key, PickMesh& mesh,
                 PickMesh::Sides& sides, bool& drawnTexCoords) {
    drawnTexCoords = HoldsTexCoords(node.GetRenderCache());
    GeometryInputs in;
    ReadShadingInputs(in, node);
    IndexedFaceSetInput input = FaceSetInputOf(node, in);
    input.texturing = true;
    // Drawn normals are blended where they are one per vertex, and on the triangles the triangulator cut,
    // which carry their face's normal on every vertex; other faces shaded one normal each report their own.
    const GeometryRenderFlags* drawn = node.GetRenderCache();
    const bool cut = !input.convex;
    mesh.faceNormals = !HoldsNormals(drawn) || (!drawn->normalsPerVertex && !cut);
    mesh.clockwiseFront = !input.ccw;
    const bool solid = node.solid.GetValue();
    key.AddSpan(input.points);
    key.AddSpan(input.coordIndex);
    key.AddSpan(input.normalIndex);
    key.AddSpan(input.texCoordIndex);
    AddShadingInputs(key, input, in);
    key.AddValue(input.convex);
    key.AddValue(input.creaseAngle);
    key.AddValue(solid);
    if (key.End())
        return false;
    IndexedFaceSetMesh built;
    built.Build(input, true, &PickTriangulator(), node.GetBrowserContext());
    mesh.Clear();
    mesh.AddArrays(built.Arrays());
    mesh.triangleFaceNormals = FanFaceNormals(input, built, mesh.TriangleCount());
    sides = SidesOf(solid, input.ccw);
    return true;
}

// A grid's picked texture coordinates are its own mapping, 0 to 1 across its columns and rows, whatever
// its texCoord holds: they tell where in the grid a ray hit.
bool GridMesh(ElevationGrid& node, PickMeshSource::Fingerprint& key, PickMesh& mesh, PickMesh::Sides& sides,
              bool& diagonalFromOrigin) {
    GeometryInputs in;
    in.ReadNormal(node.normal);
    ElevationGridInput input = ElevationGridInputOf(node, in);
    input.texturing = true;
    key.AddValue(input.xDimension);
    key.AddValue(input.zDimension);
    key.AddValue(input.xSpacing);
    key.AddValue(input.zSpacing);
    key.AddSpan(input.heights);
    AddShadingInputs(key, input, in);
    key.AddValue(input.creaseAngle);
    if (key.End())
        return false;
    mesh.Clear();
    ElevationGridMesh built;
    if (built.Build(input))
        mesh.AddArrays(built.Arrays());
    diagonalFromOrigin = false;
    // A terrain is hit from both sides: probes from below must still find the ground.
    sides = PickMesh::Sides::Both;
    return true;
}

// Picked on its converted points, drawn or not, with the mapping of GridMesh. Its strips split each cell
// along the other diagonal from its separate triangles, so the mesh takes the form of its drawing, which
// follows whether it was lit.
bool GeoGridMesh(GeoElevationGrid& node, PickMeshSource::Fingerprint& key, PickMesh& mesh, PickMesh::Sides& sides,
                 bool& diagonalFromOrigin) {
    node.UpdateBounds();
    const ElevationGridRenderFlags* cache = node.GetRenderCache();
    const bool valid = !node.HasFlag(NodeBase::FlagInvalid);
    GeometryInputs in;
    in.ReadNormal(node.normal);
    std::vector<Vec3<float>> points;
    std::vector<Vec3<double>> exact;
    ElevationGridInput input = GeoElevationGridInputOf(node, in, points, exact);
    input.texturing = true;
    input.lighting = !cache || !cache->drawnMesh || !cache->drawnMesh->Arrays().normals.empty();
    key.AddValue(valid);
    key.AddValue(input.lighting);
    // It chooses between strips and separate triangles, so between the diagonals, as lighting does.
    key.AddValue(input.colorPerVertex);
    key.AddValue(input.xDimension);
    key.AddValue(input.zDimension);
    key.AddSpan(input.geoPoints);
    AddShadingInputs(key, input, in);
    key.AddValue(input.creaseAngle);
    if (key.End())
        return false;
    mesh.Clear();
    ElevationGridMesh built;
    if (valid && built.Build(input))
        mesh.AddArrays(built.Arrays());
    diagonalFromOrigin = built.GetForm() == ElevationGridMesh::Form::Strips;
    sides = PickMesh::Sides::Both;
    return true;
}

bool SweepMesh(Extrusion& node, PickMeshSource::Fingerprint& key, PickMesh& mesh, PickMesh::Sides& sides) {
    const ExtrusionInput input = ExtrusionInputOf(node);
    // A sweep's hits report the face hit, however its shading is smoothed.
    mesh.faceNormals = true;
    mesh.clockwiseFront = !input.ccw;
    key.AddSpan(input.spine);
    key.AddSpan(input.crossSection);
    key.AddSpan(input.scale);
    key.AddSpan(input.orientation);
    key.AddValue(input.beginCap);
    key.AddValue(input.endCap);
    key.AddValue(input.ccw);
    key.AddValue(input.creaseAngle);
    const bool solid = node.solid.GetValue();
    key.AddValue(solid);
    if (key.End())
        return false;
    mesh.Clear();
    ExtrusionMesh built;
    if (built.Build(input, PickTriangulator(), node.GetBrowserContext()))
        mesh.AddArrays(built.Arrays());
    // The sweep is wound as it is drawn: its sides and caps face where their normals point.
    sides = SidesOf(solid, input.ccw);
    return true;
}

void AddNurbsNet(PickMeshSource::Fingerprint& key, const NurbsNet& net) {
    key.AddSpan(net.homogeneous);
    key.AddSpan(net.uKnots);
    key.AddSpan(net.vKnots);
    key.AddValue(net.uOrder);
    key.AddValue(net.vOrder);
    key.AddValue(net.uDimension);
    key.AddValue(net.vDimension);
}

template <class T>
bool SurfaceMesh(T& node, PickMeshSource::Fingerprint& key, PickMesh& mesh, PickMesh::Sides& sides) {
    const NurbsSurfaceInput input = NurbsSurfaceInputOf(node);
    const bool solid = node.solid.GetValue();
    AddNurbsNet(key, input.surface);
    key.AddValue(input.hasTexture);
    if (input.hasTexture)
        AddNurbsNet(key, input.texture);
    key.AddValue(input.uSamples);
    key.AddValue(input.vSamples);
    key.AddValue(input.trimLoops.size());
    for (const NurbsTrimLoop& loop : input.trimLoops) {
        key.AddValue(loop.size());
        for (const NurbsTrimPiece& piece : loop) {
            key.AddSpan(piece.points);
            key.AddSpan(piece.homogeneous);
            key.AddSpan(piece.knots);
            key.AddValue(piece.order);
        }
    }
    key.AddValue(solid);
    if (key.End())
        return false;
    mesh.Clear();
    GeometryArrays arrays;
    PickSurfaceTessellator().Tessellate(input, arrays);
    mesh.AddArrays(arrays);
    // A surface has no ccw: its front is where the tessellated faces' normals point.
    sides = solid ? PickMesh::Sides::CounterClockwise : PickMesh::Sides::Both;
    return true;
}

} // namespace

void PickMeshSource::Fingerprint::Add(const void* data, size_t size) {
    if (m_same && m_position + size <= m_bytes.size() && std::memcmp(&m_bytes[m_position], data, size) == 0) {
        m_position += size;
        return;
    }
    m_same = false;
    m_bytes.resize(m_position + size);
    std::memcpy(&m_bytes[m_position], data, size);
    m_position += size;
}

bool PickMeshSource::Fingerprint::End() {
    if (m_position != m_bytes.size()) {
        m_same = false;
        m_bytes.resize(m_position);
    }
    return m_same;
}

bool PickMeshSource::Handles(int nodeType) {
    switch (nodeType) {
    case NodeTypeIndexedFaceSet:
    case NodeTypeIndexedTriangleSet:
    case NodeTypeIndexedTriangleStripSet:
    case NodeTypeIndexedTriangleFanSet:
    case NodeTypeIndexedQuadSet:
    case NodeTypeTriangleSet:
    case NodeTypeTriangleStripSet:
    case NodeTypeTriangleFanSet:
    case NodeTypeQuadSet:
    case NodeTypeElevationGrid:
    case NodeTypeGeoElevationGrid:
    case NodeTypeExtrusion:
    case NodeTypeNurbsPatchSurface:
    case NodeTypeNurbsTrimmedSurface:
        return true;
    default:
        return false;
    }
}

const PickMesh* PickMeshSource::Update(NodeBase& node) {
    m_fingerprint.Begin();
    const uint16_t type = node.GetNodeType();
    m_fingerprint.AddValue(type);
    m_drawnTexCoords = false;
    // The kinds that report face normals say so below; the others blend, whatever node was here before.
    m_mesh.faceNormals = false;
    m_mesh.clockwiseFront = false;
    bool rebuilt = false;
    switch (type) {
    case NodeTypeIndexedFaceSet: rebuilt = FaceSetMesh(static_cast<IndexedFaceSet&>(node), m_fingerprint, m_mesh, m_sides, m_drawnTexCoords); break;
    case NodeTypeIndexedTriangleSet: rebuilt = ComposedSetMesh(static_cast<IndexedTriangleSet&>(node), m_fingerprint, m_mesh, m_sides, m_drawnTexCoords); break;
    case NodeTypeIndexedTriangleStripSet: rebuilt = ComposedSetMesh(static_cast<IndexedTriangleStripSet&>(node), m_fingerprint, m_mesh, m_sides, m_drawnTexCoords); break;
    case NodeTypeIndexedTriangleFanSet: rebuilt = ComposedSetMesh(static_cast<IndexedTriangleFanSet&>(node), m_fingerprint, m_mesh, m_sides, m_drawnTexCoords); break;
    case NodeTypeIndexedQuadSet: rebuilt = ComposedSetMesh(static_cast<IndexedQuadSet&>(node), m_fingerprint, m_mesh, m_sides, m_drawnTexCoords); break;
    case NodeTypeTriangleSet: rebuilt = ComposedSetMesh(static_cast<TriangleSet&>(node), m_fingerprint, m_mesh, m_sides, m_drawnTexCoords); break;
    case NodeTypeTriangleStripSet: rebuilt = ComposedSetMesh(static_cast<TriangleStripSet&>(node), m_fingerprint, m_mesh, m_sides, m_drawnTexCoords); break;
    case NodeTypeTriangleFanSet: rebuilt = ComposedSetMesh(static_cast<TriangleFanSet&>(node), m_fingerprint, m_mesh, m_sides, m_drawnTexCoords); break;
    case NodeTypeQuadSet: rebuilt = ComposedSetMesh(static_cast<QuadSet&>(node), m_fingerprint, m_mesh, m_sides, m_drawnTexCoords); break;
    case NodeTypeElevationGrid: rebuilt = GridMesh(static_cast<ElevationGrid&>(node), m_fingerprint, m_mesh, m_sides, m_diagonalFromOrigin); break;
    case NodeTypeGeoElevationGrid:
        rebuilt = GeoGridMesh(static_cast<GeoElevationGrid&>(node), m_fingerprint, m_mesh, m_sides, m_diagonalFromOrigin);
        break;
    case NodeTypeExtrusion: rebuilt = SweepMesh(static_cast<Extrusion&>(node), m_fingerprint, m_mesh, m_sides); break;
    case NodeTypeNurbsPatchSurface:
        rebuilt = SurfaceMesh(static_cast<NurbsPatchSurface&>(node), m_fingerprint, m_mesh, m_sides);
        break;
    case NodeTypeNurbsTrimmedSurface:
        rebuilt = SurfaceMesh(static_cast<NurbsTrimmedSurface&>(node), m_fingerprint, m_mesh, m_sides);
        break;
    default:
        return nullptr;
    }
    if (rebuilt)
        m_mesh.Finish();
    return &m_mesh;
}

} // namespace core::picking
