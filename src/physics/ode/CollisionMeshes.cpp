/*
 * Turns one geometry node into a list of points and a list of triangle indices, in the node's own
 * coordinates. Build empties both lists, picks a builder by node type and lets it append to them;
 * a builder that can't use its node returns early and leaves no triangles. The builders for
 * coordinate-based sets don't check indices taken from the node, so DropOutsideTriangles must run
 * after them. Build reports success only if a triangle is left, and otherwise leaves both lists
 * empty.
 */
#include "physics/ode/CollisionMeshes.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geo/GeoElevationGrid.h"
#include "nodes/geometry/Cone.h"
#include "nodes/geometry/CoordinateBase.h"
#include "nodes/geometry/Cylinder.h"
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
#include "render/caches/ExtrusionMesh.h"
#include "physics/picking/PickMeshSource.h"
#include "render/opengl/caches/MeshInputs.h"
#include "render/opengl/gl/GLUPolygonTriangulator.h"

#include <cmath>

namespace core {

namespace {

// Point k of an octagon of radius r at height y, the first one pi/8 round from +z.
Vec3<float> OctagonPoint(float r, float y, int k) {
    // The corners lie on the circle, so the flat sides cut inside it: for r = 1, corner 0 is at x
    // = 0.383, z = 0.924, and the side facing +z is 0.924 from the axis. Rising k turns from +z
    // towards +x, which is counterclockwise seen from above; the windings of the cone and the
    // cylinder rely on this.
    const float a = 0.3926991f + static_cast<float>(k) * 0.7853982f;
    return {r * std::sin(a), y, r * std::cos(a)};
}

void Add(std::vector<int32_t>& triangles, int32_t a, int32_t b, int32_t c) {
    triangles.insert(triangles.end(), {a, b, c});
}

void ConeMesh(const Cone& cone, CollisionMesh& mesh) {
    // Only the radius and the height are read, so the shell is always closed. Points 0 to 7 are
    // the base ring and point 8 is the apex.
    const float r = cone.bottomRadius.GetValue(), y = cone.height.GetValue() / 2.0f;
    for (int k = 0; k < 8; ++k)
        mesh.points.push_back(OctagonPoint(r, -y, k));
    mesh.points.emplace_back(0.0f, y, 0.0f);
    for (int32_t k = 0; k < 8; ++k)
        Add(mesh.triangles, 8, k, (k + 1) % 8);
    // Running down the ring makes the base face downwards: the fan goes from (7, 6, 5) to (7, 1,
    // 0).
    for (int32_t j = 0; j < 6; ++j)
        Add(mesh.triangles, 7, 6 - j, 5 - j);
}

void CylinderMesh(const Cylinder& cylinder, CollisionMesh& mesh) {
    const float r = cylinder.radius.GetValue(), y = cylinder.height.GetValue() / 2.0f;
    // The bottom ring becomes points 0 to 7 and the top ring 8 to 15, so adding 8 to an index
    // gives the corner straight above it.
    for (float level : {-y, y})
        for (int k = 0; k < 8; ++k)
            mesh.points.push_back(OctagonPoint(r, level, k));
    for (int32_t k = 0; k < 8; ++k) {
        const int32_t n = (k + 1) % 8;
        Add(mesh.triangles, k, n, n + 8);
        Add(mesh.triangles, k, n + 8, k + 8);
    }
    for (int32_t j = 0; j < 6; ++j)
        Add(mesh.triangles, 7, 6 - j, 5 - j);
    // The top runs up the ring, opposite to the bottom, so that it faces upwards: (8, 9, 10) to
    // (8, 14, 15).
    for (int32_t j = 0; j < 6; ++j)
        Add(mesh.triangles, 8, 9 + j, 10 + j);
}

// Two triangles per cell of an n by m grid whose point i n + j is row i, column j, both wound as the
// grid is drawn so that they face up: a body meets the top of every cell from above. A geographic
// grid's rows run north, so its cells are wound the other way round.
void GridCells(int64_t n, int64_t m, bool geo, CollisionMesh& mesh) {
    for (int64_t i = 0; i + 1 < m; ++i)
        for (int64_t j = 0; j + 1 < n; ++j) {
            // With n = 3, the cell at row 0, column 1 has v = 1 and gives (1, 4, 2) and (2, 4, 5),
            // or (1, 2, 4) and (2, 5, 4) for a geographic grid. Either way the cell is split along
            // the diagonal from v + 1 to v + w.
            const auto v = static_cast<int32_t>(i * n + j), w = static_cast<int32_t>(n);
            if (geo) {
                Add(mesh.triangles, v, v + 1, v + w);
                Add(mesh.triangles, v + 1, v + w + 1, v + w);
            } else {
                Add(mesh.triangles, v, v + w, v + 1);
                Add(mesh.triangles, v + 1, v + w, v + w + 1);
            }
        }
}

// Keeps point numbers within int32_t, and the index list too: a grid has fewer than two triangles,
// or six indices, per point.
constexpr int64_t kMaxGridPoints = INT32_MAX / 8;

void GridMesh(const ElevationGrid& grid, CollisionMesh& mesh) {
    const int64_t n = grid.xDimension.GetValue(), m = grid.zDimension.GetValue();
    const std::vector<float>& heights = grid.height.GetValue();
    // The dimensions are tested first, since two negative ones would give a positive product.
    // Surplus heights are ignored, but too few reject the whole grid.
    if (n < 2 || m < 2 || n * m > kMaxGridPoints || heights.size() < static_cast<size_t>(n * m))
        return;
    const float dx = grid.xSpacing.GetValue(), dz = grid.zSpacing.GetValue();
    for (int64_t i = 0; i < m; ++i)
        for (int64_t j = 0; j < n; ++j)
            mesh.points.emplace_back(static_cast<float>(j) * dx, heights[static_cast<size_t>(i * n + j)],
                                     static_cast<float>(i) * dz);
    GridCells(n, m, false, mesh);
}

void GeoGridMesh(const GeoElevationGrid& grid, CollisionMesh& mesh) {
    const int64_t n = grid.xDimension.GetValue(), m = grid.zDimension.GetValue();
    // Unlike the plain grid, the number of points must match exactly here.
    if (n < 2 || m < 2 || n * m > kMaxGridPoints || grid.GetGridPoints().size() != static_cast<size_t>(n * m))
        return;
    grid.GetScenePoints(mesh.points);
    GridCells(n, m, true, mesh);
}

// The swept rings listed from the spine's end to its start: the sides then face out of a cross-section
// that turns clockwise, the standard way round, and each cap closes its own end.
void SweepMesh(const Extrusion& extrusion, CollisionMesh& mesh) {
    ExtrusionInput input = ExtrusionInputOf(extrusion);
    // Caps are switched off in the copied input because they are added below from the rings; the
    // node's own cap fields still decide which ones.
    input.beginCap = input.endCap = false;
    // Created on the first call and shared by all later ones, so overlapping calls would work on
    // the same object.
    static GLUPolygonTriangulator triangulator;
    ExtrusionMesh sweep;
    if (!sweep.Build(input, triangulator, extrusion.GetBrowserContext()) || sweep.Rings().size() < 2)
        return;
    const std::vector<std::vector<Vec3<float>>>& rings = sweep.Rings();
    const auto count = static_cast<int32_t>(rings.size()), c = static_cast<int32_t>(rings.front().size());
    // After this reversal, ring 0 of the mesh is the spine's end and ring count - 1 its start. The
    // index arithmetic below needs every ring to hold c points.
    for (auto ring = rings.rbegin(); ring != rings.rend(); ++ring)
        mesh.points.insert(mesh.points.end(), ring->begin(), ring->end());
    for (int32_t r = 0; r + 1 < count; ++r)
        for (int32_t p = 0; p + 1 < c; ++p) {
            // Joins neighbouring points of two rings, with no step from the last point back to the
            // first: a closed cross-section has to repeat its first point.
            const int32_t v = r * c + p;
            Add(mesh.triangles, v, v + c, v + c + 1);
            Add(mesh.triangles, v, v + c + 1, v + 1);
        }
    if (extrusion.beginCap.GetValue()) {
        // The spine's start is the last ring in the mesh, so its fan begins at that ring's first
        // point.
        const int32_t b = (count - 1) * c;
        for (int32_t i = 2; i < c; ++i)
            Add(mesh.triangles, b, b + i - 1, b + i);
    }
    if (extrusion.endCap.GetValue() && c > 2)
        for (int32_t i = c - 2; i >= 1; --i)
            Add(mesh.triangles, c - 1, i, i - 1);
}

// The points of a coordinate node, or null without one.
const std::vector<Vec3<float>>* PointsOf(const NodeField& coord, CollisionMesh& mesh) {
    // The mesh gets its own copy, while the returned pointer still refers to the node's list and
    // serves callers as a test and a point count.
    const std::vector<Vec3<float>>* points = GetCoordinatePoints(&coord);
    if (points)
        mesh.points = *points;
    return points;
}

// Splits runs ended by -1 (or the list's end) into triangles: fans around each run's first entry, or
// strips taking every window of three.
void RunTriangles(const std::vector<int32_t>& list, bool strips, CollisionMesh& mesh) {
    size_t start = 0;
    while (start < list.size()) {
        size_t end = start;
        while (end < list.size() && list[end] >= 0)
            ++end;
        // Starting at the third entry means that runs of fewer than three give nothing. The run 4,
        // 5, 6, 7 gives (4, 5, 6) and (4, 6, 7) as a fan, or (4, 5, 6) and (5, 6, 7) as a strip.
        for (size_t k = start + 2; k < end; ++k) {
            if (strips)
                Add(mesh.triangles, list[k - 2], list[k - 1], list[k]);
            else
                Add(mesh.triangles, list[start], list[k - 1], list[k]);
        }
        start = end + 1;
    }
}

// Runs of consecutive points, each count giving one run's length; a run too short for a triangle still
// takes its points.
void CountedRuns(const std::vector<int32_t>& counts, int64_t pointCount, bool strips, CollisionMesh& mesh) {
    std::vector<int32_t> list;
    int64_t next = 0;
    for (int32_t n : counts) {
        // A negative count, or one asking for more points than remain, ends the reading but keeps
        // the runs before it. With 10 points and counts 4, 3, 9, the runs are 0 to 3 and 4 to 6;
        // the 9 exceeds the 3 points left.
        if (n < 0 || n > pointCount - next)
            break;
        for (int32_t i = 0; i < n; ++i)
            list.push_back(static_cast<int32_t>(next + i));
        // The end mark keeps RunTriangles from joining this run to the next.
        list.push_back(-1);
        next += n;
    }
    RunTriangles(list, strips, mesh);
}

// Triangles or quads (split along their first diagonal) from every whole group of the index, or of the points.
void GroupsOf(const std::vector<int32_t>* index, int64_t pointCount, int size, CollisionMesh& mesh) {
    // With an index, pointCount plays no part. Entries left over after the last whole group are
    // ignored: 10 entries in groups of 4 give two quads and leave 2 unused.
    const int64_t total = index ? static_cast<int64_t>(index->size()) : pointCount;
    auto at = [&](int64_t i) { return index ? (*index)[static_cast<size_t>(i)] : static_cast<int32_t>(i); };
    for (int64_t g = 0; g + size <= total; g += size) {
        Add(mesh.triangles, at(g), at(g + 1), at(g + 2));
        if (size == 4)
            Add(mesh.triangles, at(g), at(g + 2), at(g + 3));
    }
}

void ComposedMesh(const NodeBase& node, CollisionMesh& mesh) {
    const std::vector<Vec3<float>>* points = nullptr;
    // Reads points by reference, so it must be called after the case has assigned it.
    const auto pointCount = [&] { return points ? static_cast<int64_t>(points->size()) : 0; };
    switch (node.GetNodeType()) {
    case NodeTypeIndexedFaceSet: {
        const auto& set = static_cast<const IndexedFaceSet&>(node);
        if (!set.convex.GetValue()) {
            // Faces that are not convex are cut into the triangles they are drawn with.
            picking::PickMeshSource source;
            if (const picking::PickMesh* cut = source.Update(const_cast<IndexedFaceSet&>(set))) {
                // The indices of the cut mesh refer to its own positions, so both are taken
                // together and the node's coordinates are not used. They are copied while source
                // still exists.
                mesh.points = cut->positions;
                mesh.triangles.assign(cut->triangles.begin(), cut->triangles.end());
            }
            break;
        }
        // A fan from the first corner is enough here because the faces are declared convex.
        if ((points = PointsOf(set.coord, mesh)))
            RunTriangles(set.coordIndex.GetValue(), false, mesh);
        break;
    }
    case NodeTypeIndexedTriangleSet: {
        const auto& set = static_cast<const IndexedTriangleSet&>(node);
        if ((points = PointsOf(set.coord, mesh)))
            GroupsOf(&set.index.GetValue(), pointCount(), 3, mesh);
        break;
    }
    case NodeTypeIndexedQuadSet: {
        const auto& set = static_cast<const IndexedQuadSet&>(node);
        if ((points = PointsOf(set.coord, mesh)))
            GroupsOf(&set.index.GetValue(), pointCount(), 4, mesh);
        break;
    }
    case NodeTypeIndexedTriangleFanSet: {
        const auto& set = static_cast<const IndexedTriangleFanSet&>(node);
        if ((points = PointsOf(set.coord, mesh)))
            RunTriangles(set.index.GetValue(), false, mesh);
        break;
    }
    case NodeTypeIndexedTriangleStripSet: {
        const auto& set = static_cast<const IndexedTriangleStripSet&>(node);
        if ((points = PointsOf(set.coord, mesh)))
            RunTriangles(set.index.GetValue(), true, mesh);
        break;
    }
    case NodeTypeTriangleSet:
        if ((points = PointsOf(static_cast<const TriangleSet&>(node).coord, mesh)))
            GroupsOf(nullptr, pointCount(), 3, mesh);
        break;
    case NodeTypeQuadSet:
        if ((points = PointsOf(static_cast<const QuadSet&>(node).coord, mesh)))
            GroupsOf(nullptr, pointCount(), 4, mesh);
        break;
    case NodeTypeTriangleFanSet: {
        const auto& set = static_cast<const TriangleFanSet&>(node);
        if ((points = PointsOf(set.coord, mesh)))
            CountedRuns(set.fanCount.GetValue(), pointCount(), false, mesh);
        break;
    }
    case NodeTypeTriangleStripSet: {
        const auto& set = static_cast<const TriangleStripSet&>(node);
        if ((points = PointsOf(set.coord, mesh)))
            CountedRuns(set.stripCount.GetValue(), pointCount(), true, mesh);
        break;
    }
    default:
        break;
    }
}

// Drops every triangle naming a point the mesh lacks.
void DropOutsideTriangles(CollisionMesh& mesh) {
    const auto count = static_cast<int64_t>(mesh.points.size());
    // Compacts the list in place. kept never passes t, so no unread triangle is overwritten: if
    // the second of three is dropped, the third moves to entries 3 to 5 and the list shrinks to 6.
    size_t kept = 0;
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const int32_t* v = &mesh.triangles[t];
        if (v[0] < 0 || v[1] < 0 || v[2] < 0 || v[0] >= count || v[1] >= count || v[2] >= count)
            continue;
        std::copy(v, v + 3, mesh.triangles.begin() + static_cast<std::ptrdiff_t>(kept));
        kept += 3;
    }
    mesh.triangles.resize(kept);
}

} // namespace

bool CollisionMesh::Build(const NodeBase& geometry) {
    // Clearing comes before the flag test, so a rejected node can't leave the previous geometry's
    // mesh behind.
    points.clear();
    triangles.clear();
    if (geometry.HasFlag(NodeBase::FlagInvalid))
        return false;
    switch (geometry.GetNodeType()) {
    case NodeTypeCone:
        ConeMesh(static_cast<const Cone&>(geometry), *this);
        break;
    case NodeTypeCylinder:
        CylinderMesh(static_cast<const Cylinder&>(geometry), *this);
        break;
    case NodeTypeElevationGrid:
        GridMesh(static_cast<const ElevationGrid&>(geometry), *this);
        break;
    case NodeTypeGeoElevationGrid:
        GeoGridMesh(static_cast<const GeoElevationGrid&>(geometry), *this);
        break;
    case NodeTypeExtrusion:
        SweepMesh(static_cast<const Extrusion&>(geometry), *this);
        break;
    // Types without a case in either switch, such as boxes and spheres, end up with no triangles
    // and return false.
    default:
        ComposedMesh(geometry, *this);
        break;
    }
    // Has to come before the empty test, since it may remove the last triangle.
    DropOutsideTriangles(*this);
    if (triangles.empty())
        points.clear();
    return !triangles.empty();
}

} // namespace core
