/*
 * Turns the field lists of an IndexedFaceSet into vertex streams and one range of indexed
 * triangles. Build splits coordIndex into faces, settles normals, colours and texture coordinates
 * in members, then lets one of four builders fill arrays_ from them. Corners travel as positions
 * in coordIndex rather than as point numbers, because the other index lists are read at the same
 * positions. Several members are views into the input or into sibling members, so they hold only
 * while that storage stays unchanged. Arrays or TakeArrays follow a Build; once the arrays are
 * released they stay empty until the next one.
 */
#include "render/caches/IndexedFaceSetMesh.h"

#include <algorithm>
#include <cstring>

#include "render/caches/FaceList.h"
#include "render/caches/GeometryHelpers.h"
#include "render/caches/PolygonTessellator.h"

namespace core {

namespace {

// Entry `i` of an index list, -1 when the list is too short.
long long FaceSetIndexAt(std::span<const int32_t> list, size_t i) {
    return i < list.size() ? list[i] : -1;
}

// The entry a corner reads from a property list bound per vertex or per face.
long long FaceSetPropertyEntry(std::span<const int32_t> index, std::span<const int32_t> coordIndex,
                               bool perVertex, size_t position, size_t face) {
    // Without its own index a per-vertex property follows coordIndex: with coordIndex 0 1 2 -1 2 1
    // 3 -1, position 4 gives entry 2. The result is not checked against the length of the value
    // list, so callers have to do that.
    if (perVertex)
        return index.empty() ? coordIndex[position] : FaceSetIndexAt(index, position);
    // Per face, the face number itself is the entry, or the place in the index list where the
    // entry stands.
    return index.empty() ? static_cast<long long>(face) : FaceSetIndexAt(index, face);
}

// The fan corners of every face: (c0, c1, c2), (c0, c2, c3), ...; each as a coordIndex position.
template <typename Visit> void ForEachFanCorner(const FaceList& faces, Visit visit) {
    for (size_t f = 0; f < faces.FaceCount(); ++f) {
        const std::span<const int32_t> corners = faces.Corners(f);
        // Starting at the third corner gives n - 2 triangles for n corners: five corners make
        // three triangles, and a face of one or two corners makes none.
        for (size_t k = 2; k < corners.size(); ++k) {
            visit(corners[0], f);
            visit(corners[k - 1], f);
            visit(corners[k], f);
        }
    }
}

} // namespace

// Assigning fresh objects gives the memory back, where clearing the vectors would keep their
// capacity. The form and the tessellated triangles are left alone, so collision can still read
// them after an upload.
void IndexedFaceSetMesh::ReleaseArrays() {
    arrays_ = GeometryArrays();
    if (builds_ > 1)
        return;
    // The views go together with the storage they may point into, and haveGenerated_ falls with
    // generated_: otherwise a later build with regenerateNormals false would take the emptied
    // normals for valid ones.
    faces_ = FaceList();
    normalScratch_ = facenormals::NormalScratch();
    generated_ = GeneratedNormals();
    haveGenerated_ = false;
    normals_ = {};
    normalIndex_ = {};
    colors_ = VertexStream();
    texCoordSets_ = std::vector<FloatListView>();
    defaultTexCoords_ = std::vector<Vec2<float>>();
}

// The move comes first, since ReleaseArrays replaces arrays_ and would destroy the streams that
// are to be handed over.
GeometryArrays IndexedFaceSetMesh::TakeArrays() {
    GeometryArrays arrays = std::move(arrays_);
    ReleaseArrays();
    return arrays;
}

void IndexedFaceSetMesh::Build(const IndexedFaceSetInput& in, bool regenerateNormals,
                               PolygonTriangulator* triangulator, BrowserContext* log) {
    // Empty builds count too, so a set that was first built without points already keeps its
    // buffers from the second build on.
    ++builds_;
    arrays_.Clear();
    form_ = Form::None;
    tessVertices_.clear();
    tessIndices_.clear();
    if (in.points.empty() || in.coordIndex.empty())
        return;
    // The face list gets the point count along with the index; the builders below use the
    // coordIndex entry of a face's corner as a subscript without checking it again.
    faces_.Assign(in.coordIndex, in.points.size());
    const FaceList& faces = faces_;
    const bool tessellate = !in.convex && triangulator;

    // Normals: the node's own, generated ones (kept until the geometry or the normal inputs change), or
    // none. A tessellated set makes its own from the tessellation.
    normalPerVertex_ = in.normalPerVertex;
    normals_ = {};
    normalIndex_ = in.normalIndex;
    if (in.hasNormalNode) {
        // Dropping the generated normals here makes a later build without a Normal node generate
        // them anew, even if it is not asked to.
        normals_ = in.normals;
        haveGenerated_ = false;
        generated_ = {};
    } else if (in.lighting && !tessellate) {
        if (regenerateNormals || !haveGenerated_) {
            facenormals::Generate(in.points, in.coordIndex, faces, in.ccw, in.creaseAngle, in.normalPerVertex,
                                  generated_, normalScratch_);
            haveGenerated_ = true;
        }
        // These are views into generated_, which therefore must not change until the builder has
        // run. The binding comes from the generator and can differ from the input's flag.
        normals_ = generated_.normals;
        normalIndex_ = generated_.normalIndex;
        normalPerVertex_ = generated_.binding != GeneratedNormals::Binding::PerFace;
    }

    colors_ = geometry::ColorsWithAlpha(in.colors, in.transparency);

    texCoordSets_.assign(in.texCoordSets.begin(), in.texCoordSets.end());
    // Empty sets are removed before the default coordinates are considered, so a list holding
    // nothing but empty sets counts as having none. The sets that remain close up and are numbered
    // anew.
    std::erase_if(texCoordSets_, [](const FloatListView& set) { return set.Empty(); });
    defaultTexCoordsInUse_ = false;
    defaultTexCoords_.clear();
    if (texCoordSets_.empty() && in.texturing) {
        defaultTexCoords_ = geometry::DefaultFaceSetTexCoords(
            in.points, geometry::BoxOf(in.points, in.coordIndex, faces.Positions()));
        // The set is a view of defaultTexCoords_, which has to stay untouched for the rest of the
        // build. These coordinates go by point, so the flag tells the builders to ignore
        // texCoordIndex.
        texCoordSets_.push_back(geometry::ViewOf(defaultTexCoords_));
        defaultTexCoordsInUse_ = true;
    }

    if (tessellate) {
        _BuildTessellated(in, faces, *triangulator, log);
        return;
    }
    // One vertex per point works only if no list has an index of its own. The flags and index
    // lists count even where the values are absent: colorPerVertex false without colours leads to
    // shared corners.
    const bool shared = in.colorPerVertex && normalPerVertex_ && in.colorIndex.empty() &&
                        normalIndex_.empty() && in.texCoordIndex.empty();
    const bool flat = in.flatFaces && !normalPerVertex_ && !normals_.empty() && colors_.Empty() &&
                      (in.texCoordIndex.empty() || defaultTexCoordsInUse_);
    if (shared)
        _BuildShared(in, faces);
    else if (flat)
        _BuildFlatFaces(in, faces);
    else
        _BuildSharedCorners(in, faces);
}

// Vertex i is point i, including points that no face uses, so coordIndex entries serve directly as
// triangle indices and nothing has to be compared.
void IndexedFaceSetMesh::_BuildShared(const IndexedFaceSetInput& in, const FaceList& faces) {
    form_ = Form::Shared;
    const size_t n = in.points.size();
    arrays_.positions.assign(in.points.begin(), in.points.end());
    geometry::AddSharedStreams(arrays_, n, normals_, {colors_.values, colors_.components}, texCoordSets_,
                               in.fogCoords, in.attribs);
    arrays_.indices.reserve(faces.TriangleCount() * 3);
    ForEachFanCorner(faces, [&](int32_t position, size_t) {
        arrays_.indices.push_back(static_cast<uint32_t>(in.coordIndex[position]));
    });
    arrays_.triangleCount = static_cast<uint32_t>(arrays_.indices.size() / 3);
    arrays_.AddRange(MeshPrimitive::Triangles, 0, static_cast<uint32_t>(arrays_.indices.size()));
}

// Works for flat shading from a triangle's first vertex: only the vertex a face starts on needs
// that face's normal, and its other corners can be shared whatever normal they carry.
void IndexedFaceSetMesh::_BuildFlatFaces(const IndexedFaceSetInput& in, const FaceList& faces) {
    form_ = Form::FlatFaces;
    arrays_.flatFaces = true;
    const size_t n = in.points.size();
    arrays_.positions.assign(in.points.begin(), in.points.end());
    // The normals are left out here because they go by face; they are filled in below, one for
    // each vertex.
    geometry::AddSharedStreams(arrays_, n, {}, {}, texCoordSets_, in.fogCoords, in.attribs);
    arrays_.normals.assign(n, Vec3<float>());
    // Per point: 0 no normal yet, 1 a neighbouring face's normal (drawn by no face, but keeps the vertex
    // sensible under smooth shading), 2 the normal of the face that starts on it.
    enum : uint8_t { kNone, kBorrowed, kOwned };
    // Only the original points are tracked. Copies get numbers from n upwards and are never looked
    // up here, as coordIndex cannot refer to them.
    std::vector<uint8_t> owner(n, kNone);
    arrays_.indices.reserve(faces.TriangleCount() * 3);
    for (size_t f = 0; f < faces.FaceCount(); ++f) {
        const std::span<const int32_t> corners = faces.Corners(f);
        if (corners.size() < 3)
            continue;
        Vec3<float> normal;
        const long long entry = FaceSetPropertyEntry(normalIndex_, in.coordIndex, false, corners[0], f);
        // An entry outside the normal list leaves the default vector instead of reading past the
        // end.
        if (entry >= 0 && static_cast<size_t>(entry) < normals_.size())
            normal = normals_[entry];
        const uint32_t point = static_cast<uint32_t>(in.coordIndex[corners[0]]);
        uint32_t first = point;
        // A borrowed normal may be overwritten, since no face starts on that vertex yet. Take six
        // points and the faces 0 1 2 3 and 0 3 4 5 with different normals: the first owns point 0,
        // the second gets vertex 6 and the triangles (6, 3, 4) and (6, 4, 5). A third face
        // starting on point 0 with the second one's normal gets a further copy, because only the
        // point's own normal is compared.
        if (owner[point] != kOwned) {
            owner[point] = kOwned;
            arrays_.normals[point] = normal;
        } else if (!(arrays_.normals[point] == normal)) {
            // Another face starts on this point with another normal: this face gets a copy of it.
            first = static_cast<uint32_t>(arrays_.positions.size());
            arrays_.positions.push_back(in.points[point]);
            arrays_.normals.push_back(normal);
            // Each stream must grow with the positions or later vertices would read the wrong
            // values. With two components, copying point 3 appends values 6 and 7.
            for (VertexStream& set : arrays_.texCoordSets)
                for (uint8_t k = 0; k < set.components; ++k)
                    set.values.push_back(set.values[point * set.components + k]);
            if (!arrays_.fogCoords.empty())
                arrays_.fogCoords.push_back(arrays_.fogCoords[point]);
            for (VertexStream& attrib : arrays_.attribs)
                for (uint8_t k = 0; k < attrib.components; ++k)
                    attrib.values.push_back(attrib.values[point * attrib.components + k]);
        }
        for (size_t k = 1; k < corners.size(); ++k) {
            const int32_t v = in.coordIndex[corners[k]];
            if (owner[v] == kNone) {
                owner[v] = kBorrowed;
                arrays_.normals[v] = normal;
            }
        }
        // Only the first index can be a copy; the others stay on the original points.
        for (size_t k = 2; k < corners.size(); ++k)
            arrays_.indices.insert(arrays_.indices.end(), {first, static_cast<uint32_t>(in.coordIndex[corners[k - 1]]),
                                                           static_cast<uint32_t>(in.coordIndex[corners[k]])});
    }
    arrays_.triangleCount = static_cast<uint32_t>(arrays_.indices.size() / 3);
    arrays_.AddRange(MeshPrimitive::Triangles, 0, static_cast<uint32_t>(arrays_.indices.size()));
}

// Works in two passes: first each corner finds or makes its vertex, then the fans look those
// vertices up. A cube of six quads with one normal per face comes to 24 vertices and 36 indices;
// with equal normals at each point it needs only 8 vertices.
void IndexedFaceSetMesh::_BuildSharedCorners(const IndexedFaceSetInput& in, const FaceList& faces) {
    form_ = Form::SharedCorners;
    const size_t coordLength = in.coordIndex.size();
    // texCoordIndex holds one run as long as coordIndex for each set. Build has returned on an
    // empty coordIndex, so the divisor is not zero; a list shorter than one run gives 0 slices and
    // the point number is used instead.
    const size_t slices = in.texCoordIndex.size() / coordLength;
    const FloatListView colorView{colors_.values, colors_.components};
    const size_t sets = texCoordSets_.size();
    // A corner's colour entry and one entry per texture-coordinate set; the normal is compared by value,
    // so generated per-corner normals that came out equal share too.
    const size_t keyLength = 1 + sets;
    std::vector<long long> key(keyLength);

    geometry::SetExpandedComponents(arrays_, colorView, texCoordSets_, in.attribs);
    // Working lists, freed with the build (a big mesh would otherwise hold them as long as it lives): the
    // vertex of every coordIndex position, the newest vertex of every point and the next older one of the
    // same point, and each vertex's colour and texture-coordinate entries.
    std::vector<uint32_t> vertexOfCorner(coordLength, 0);
    // The two lists form a chain per point, ended by -1: newestOfPoint is its head and
    // olderOfPoint, indexed by vertex, the link to the next.
    std::vector<int32_t> newestOfPoint(in.points.size(), -1);
    std::vector<int32_t> olderOfPoint;
    std::vector<long long> cornerEntries;
    const size_t cornerCount = faces.Positions().size();
    arrays_.positions.reserve(cornerCount);
    if (!normals_.empty())
        arrays_.normals.reserve(cornerCount);
    // Only the newest few vertices of a point are compared: a point shared by very many faces that
    // differ (the hub of a flat-shaded fan) then costs a bounded search per corner, and a vertex that
    // could have been shared but was not only costs memory.
    constexpr int kCompared = 8;
    for (size_t f = 0; f < faces.FaceCount(); ++f) {
        const std::span<const int32_t> corners = faces.Corners(f);
        // Faces of fewer than three corners draw nothing.
        if (corners.size() < 3)
            continue;
        for (int32_t position : corners) {
            const int32_t v = in.coordIndex[position];
            Vec3<float> normal;
            if (!normals_.empty()) {
                const long long i = FaceSetPropertyEntry(normalIndex_, in.coordIndex, normalPerVertex_, position, f);
                if (i >= 0 && static_cast<size_t>(i) < normals_.size())
                    normal = normals_[i];
            }
            // Without colours the constant -1 makes this part of the key equal for all corners.
            key[0] = colors_.Empty()
                         ? -1
                         : FaceSetPropertyEntry(in.colorIndex, in.coordIndex, in.colorPerVertex, position, f);
            // Sets beyond the last slice reuse it. With 8 coordIndex entries and 16 in
            // texCoordIndex there are two slices, so the third set at position 5 reads entry 1 * 8
            // + 5 = 13.
            for (size_t i = 0; i < sets; ++i)
                key[1 + i] = slices != 0 && !defaultTexCoordsInUse_
                                 ? in.texCoordIndex[std::min(i, slices - 1) * coordLength + position]
                                 : v;
            int32_t found = -1;
            int compared = 0;
            for (int32_t id = newestOfPoint[v]; id >= 0 && compared < kCompared; id = olderOfPoint[id], ++compared) {
                // The comparison is bitwise, so 0.0 and -0.0 count as different, which costs at
                // most an extra vertex.
                const bool sameNormal =
                    normals_.empty() || std::memcmp(&arrays_.normals[id], &normal, sizeof normal) == 0;
                // Keys lie end to end, keyLength apart: with two sets, vertex 3 starts at entry 9.
                // Fog and the other attributes are not in the key, as they depend on the point
                // alone and the chain already holds only vertices of that point.
                if (sameNormal && std::equal(key.begin(), key.end(), cornerEntries.begin() + id * keyLength)) {
                    found = id;
                    break;
                }
            }
            if (found < 0) {
                // The new number is the count of positions before the append; all streams in this
                // block, the chain link and the key must each be appended once per vertex to stay
                // in step with it.
                found = static_cast<int32_t>(arrays_.positions.size());
                arrays_.positions.push_back(in.points[v]);
                if (!normals_.empty())
                    arrays_.normals.push_back(normal);
                if (!colors_.Empty())
                    geometry::AppendEntry(colorView, key[0], arrays_.colors);
                for (size_t i = 0; i < sets; ++i)
                    geometry::AppendEntry(texCoordSets_[i], key[1 + i], arrays_.texCoordSets[i]);
                if (!in.fogCoords.empty())
                    arrays_.fogCoords.push_back(static_cast<size_t>(v) < in.fogCoords.size() ? in.fogCoords[v]
                                                                                             : 0.0f);
                // Counts only the attributes that have values, so empty ones take no place among
                // the output streams.
                size_t a = 0;
                for (const FloatListView& attrib : in.attribs)
                    if (!attrib.Empty())
                        geometry::AppendEntry(attrib, v, arrays_.attribs[a++]);
                // The old head has to be stored before the next line replaces it, or the point's
                // earlier vertices would be lost to the search.
                olderOfPoint.push_back(newestOfPoint[v]);
                newestOfPoint[v] = found;
                cornerEntries.insert(cornerEntries.end(), key.begin(), key.end());
            }
            vertexOfCorner[position] = static_cast<uint32_t>(found);
        }
    }
    arrays_.indices.reserve(faces.TriangleCount() * 3);
    ForEachFanCorner(faces, [&](int32_t position, size_t) { arrays_.indices.push_back(vertexOfCorner[position]); });
    arrays_.triangleCount = static_cast<uint32_t>(arrays_.indices.size() / 3);
    arrays_.AddRange(MeshPrimitive::Triangles, 0, static_cast<uint32_t>(arrays_.indices.size()));
}

// Hands the streams to the tessellator, which returns its own vertices, then takes the results
// over. Generated normals are made afresh at each such build and are not kept in generated_, so
// regenerateNormals has no effect here.
void IndexedFaceSetMesh::_BuildTessellated(const IndexedFaceSetInput& in, const FaceList& faces,
                                           PolygonTriangulator& triangulator, BrowserContext* log) {
    form_ = Form::Tessellated;
    PolygonTessellator tess(log);
    tess.SetFaces(in.points, in.coordIndex);
    if (!normals_.empty())
        tess.SetNormals(normals_, normalIndex_, normalPerVertex_);
    if (!colors_.Empty())
        tess.SetColors({colors_.values, colors_.components}, in.colorIndex, in.colorPerVertex);
    if (!texCoordSets_.empty())
        tess.SetTexCoords(texCoordSets_,
                          defaultTexCoordsInUse_ ? std::span<const int32_t>() : in.texCoordIndex);
    if (!in.fogCoords.empty())
        tess.SetFogCoords(in.fogCoords);
    std::vector<FloatListView> attribs;
    // Only attributes with values are passed on, in their original order.
    for (const FloatListView& attrib : in.attribs)
        if (!attrib.Empty())
            attribs.push_back(attrib);
    if (!attribs.empty())
        tess.SetAttribs(attribs);
    // Runs after all inputs are set and before any result is read.
    tessIndices_ = tess.Tessellate(triangulator);

    // A tessellated set always has normals, whatever the lighting: the given ones carried through, or
    // made from the tessellation.
    if (!normals_.empty()) {
        arrays_.normals = std::move(tess.Normals());
    } else {
        normalPerVertex_ = in.normalPerVertex;
        arrays_.normals = facenormals::GenerateTessellated(
            in.coordIndex, faces, in.points.size(), tess.Vertices(), tess.FaceOfVertex(),
            tess.PointOfCorner(), tessIndices_, in.ccw, in.creaseAngle, in.normalPerVertex);
    }
    // A copy, because the same vertices are moved into tessVertices_ below for collision, which
    // outlives the drawing arrays. It must precede that move, and the normals above also need the
    // vertices still in place.
    arrays_.positions = tess.Vertices();
    arrays_.colors = std::move(tess.Colors());
    arrays_.texCoordSets = std::move(tess.TexCoordSets());
    arrays_.fogCoords = std::move(tess.FogCoords());
    arrays_.attribs = std::move(tess.Attribs());
    tessVertices_ = std::move(tess.Vertices());
    arrays_.indices.assign(tessIndices_.begin(), tessIndices_.end());
    arrays_.triangleCount = static_cast<uint32_t>(tessIndices_.size() / 3);
    arrays_.AddRange(MeshPrimitive::Triangles, 0, static_cast<uint32_t>(tessIndices_.size()));
}

} // namespace core
