#pragma once

#include "render/caches/ComposedTriangleMesh.h"
#include "render/caches/ElevationGridMesh.h"
#include "render/caches/ExtrusionMesh.h"
#include "render/caches/IndexedFaceSetMesh.h"
#include "render/caches/NurbsSurfaceMesh.h"

#include <vector>

namespace core {

class ElevationGrid;
class Extrusion;
class GeoElevationGrid;
class GeometryInputs;
class IndexedFaceSet;
class IndexedPatchSet;
class IndexedQuadSet;
class IndexedTriangleFanSet;
class IndexedTriangleSet;
class IndexedTriangleStripSet;
class NurbsPatchSurface;
class NurbsTrimmedSurface;
class QuadSet;
class TriangleFanSet;
class TriangleSet;
class TriangleStripSet;

// The tessellator inputs of the mesh geometry nodes, one reading for the drawing caches and the picking
// meshes: the node's own fields plus the property lists already read into `in` (lists not read there
// stay empty). What the drawing state asks for (lighting, texturing, transparency) is the caller's to
// set. The views point into the nodes, so an input holds only while they stay unchanged.
IndexedFaceSetInput FaceSetInputOf(const IndexedFaceSet& node, const GeometryInputs& in);
ElevationGridInput ElevationGridInputOf(const ElevationGrid& node, const GeometryInputs& in);
// The converted grid points, turned by the GeoOrigin's rotation, go to `points` (and in double precision
// to `exact`), which the input views.
ElevationGridInput GeoElevationGridInputOf(const GeoElevationGrid& node, const GeometryInputs& in,
                                           std::vector<Vec3<float>>& points,
                                           std::vector<Vec3<double>>& exact);
ExtrusionInput ExtrusionInputOf(const Extrusion& node);
// A surface's nets, samples and trimming loops (the texture net when its texCoord is a
// NurbsTextureCoordinate).
NurbsSurfaceInput NurbsSurfaceInputOf(const NurbsPatchSurface& node);
NurbsSurfaceInput NurbsSurfaceInputOf(const NurbsTrimmedSurface& node);
ComposedTriangleInput ComposedSetInputOf(const TriangleSet& node, const GeometryInputs& in);
ComposedTriangleInput ComposedSetInputOf(const QuadSet& node, const GeometryInputs& in);
ComposedTriangleInput ComposedSetInputOf(const TriangleFanSet& node, const GeometryInputs& in);
ComposedTriangleInput ComposedSetInputOf(const TriangleStripSet& node, const GeometryInputs& in);
ComposedTriangleInput ComposedSetInputOf(const IndexedTriangleSet& node, const GeometryInputs& in);
ComposedTriangleInput ComposedSetInputOf(const IndexedQuadSet& node, const GeometryInputs& in);
// An IndexedPatchSet is built as an IndexedQuadSet whose quads are drawn as patches.
ComposedTriangleInput ComposedSetInputOf(const IndexedPatchSet& node, const GeometryInputs& in);
ComposedTriangleInput ComposedSetInputOf(const IndexedTriangleFanSet& node, const GeometryInputs& in);
ComposedTriangleInput ComposedSetInputOf(const IndexedTriangleStripSet& node, const GeometryInputs& in);

} // namespace core
