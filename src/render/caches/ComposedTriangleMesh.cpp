#include "render/caches/ComposedTriangleMesh.h"

#include <algorithm>

#include "render/caches/FaceNormals.h"
#include "render/caches/GeometryHelpers.h"

namespace core {

namespace {

using ComposedKind = ComposedTriangleInput::Kind;

int CornersPerFace(ComposedKind kind) {
    return kind == ComposedKind::Quads ? 4 : 3;
}

} // namespace

std::vector<int32_t> ComposedTriangleMesh::RunCounts(std::span<const int32_t> index) {
    std::vector<int32_t> counts;
    int32_t run = 0;
    for (int32_t i : index) {
        if (i == -1) {
            counts.push_back(run);
            run = 0;
        } else {
            ++run;
        }
    }
    if (run > 0)
        counts.push_back(run);
    return counts;
}

void ComposedTriangleMesh::_CollectFaces(const ComposedTriangleInput& in) {
    corners_.clear();
    const size_t pointCount = in.points.size();
    // The vertex sequence: the index list, or the points in order.
    std::vector<int32_t> sequence;
    std::vector<int32_t> runs;
    if (in.indexed) {
        if (in.kind == ComposedKind::Fans || in.kind == ComposedKind::Strips) {
            runs = RunCounts(in.index);
            for (int32_t i : in.index)
                if (i != -1)
                    sequence.push_back(i);
        } else {
            sequence.assign(in.index.begin(), in.index.end());
        }
    } else {
        sequence.resize(pointCount);
        for (size_t i = 0; i < pointCount; ++i)
            sequence[i] = static_cast<int32_t>(i);
        runs.assign(in.counts.begin(), in.counts.end());
    }
    auto valid = [&](int32_t p) { return p >= 0 && static_cast<size_t>(p) < pointCount; };
    // A face with a corner outside the points is dropped whole, so the buffers never see the corner.
    auto addFace = [&](std::initializer_list<int32_t> face) {
        for (int32_t p : face)
            if (!valid(p))
                return;
        corners_.insert(corners_.end(), face);
    };
    if (in.kind == ComposedKind::Triangles || in.kind == ComposedKind::Quads) {
        const size_t m = CornersPerFace(in.kind);
        for (size_t i = 0; i + m <= sequence.size(); i += m) {
            if (m == 3)
                addFace({sequence[i], sequence[i + 1], sequence[i + 2]});
            else
                addFace({sequence[i], sequence[i + 1], sequence[i + 2], sequence[i + 3]});
        }
        return;
    }
    size_t start = 0;
    for (int32_t count : runs) {
        if (count < 0)
            break;
        const size_t n = static_cast<size_t>(count);
        if (start + n > sequence.size())
            break;
        for (size_t k = 0; n >= 3 && k + 2 < n; ++k) {
            const int32_t* e = &sequence[start];
            if (in.kind == ComposedKind::Fans)
                addFace({e[0], e[k + 1], e[k + 2]});
            else if (k % 2 == 0)
                addFace({e[k], e[k + 1], e[k + 2]});
            else
                addFace({e[k], e[k + 2], e[k + 1]});
        }
        start += n;
    }
}

void ComposedTriangleMesh::_GenerateNormals(const ComposedTriangleInput& in) {
    const size_t m = CornersPerFace(in.kind);
    const size_t faceCount = corners_.size() / m;
    std::vector<Vec3<float>> faces(faceCount);
    std::vector<int32_t> positions(m);
    for (size_t k = 0; k < m; ++k)
        positions[k] = static_cast<int32_t>(k);
    for (size_t f = 0; f < faceCount; ++f) {
        const std::span<const int32_t> face(&corners_[f * m], m);
        faces[f] = facenormals::FaceNormal(in.points, face, positions);
        if (!in.ccw)
            faces[f] = -faces[f];
    }
    generatedPerVertex_ = in.normalPerVertex;
    if (!in.normalPerVertex) {
        generated_ = std::move(faces);
        return;
    }
    generated_.assign(in.points.size(), Vec3<float>());
    for (size_t f = 0; f < faceCount; ++f)
        for (size_t k = 0; k < m; ++k)
            generated_[corners_[f * m + k]] += faces[f];
    for (Vec3<float>& n : generated_)
        n.Normalize();
}

void ComposedTriangleMesh::Build(const ComposedTriangleInput& in, bool regenerateNormals) {
    arrays_.Clear();
    form_ = Form::None;
    if (in.points.empty())
        return;
    _CollectFaces(in);
    const size_t m = CornersPerFace(in.kind);
    const size_t faceCount = corners_.size() / m;

    std::span<const Vec3<float>> normals;
    if (in.hasNormalNode) {
        normals = in.normals;
        haveGenerated_ = false;
        generated_.clear();
    } else if (in.lighting) {
        if (regenerateNormals || !haveGenerated_ || generatedPerVertex_ != in.normalPerVertex) {
            _GenerateNormals(in);
            haveGenerated_ = true;
        }
        normals = generated_;
    }
    const VertexStream colors = geometry::ColorsWithAlpha(in.colors, in.transparency);
    const FloatListView colorView{colors.values, colors.components};

    std::vector<FloatListView> sets(in.texCoordSets.begin(), in.texCoordSets.end());
    std::erase_if(sets, [](const FloatListView& set) { return set.Empty(); });
    std::vector<Vec2<float>> defaults;
    if (sets.empty() && in.texturing) {
        defaults =
            geometry::DefaultComposedTexCoords(in.points, geometry::BoxOf(in.points), in.strictConformance);
        sets.push_back(geometry::ViewOf(defaults));
    }
    std::vector<FloatListView> attribs(in.attribs.begin(), in.attribs.end());
    std::erase_if(attribs, [](const FloatListView& a) { return a.Empty(); });

    const MeshPrimitive primitive =
        in.patches ? MeshPrimitive::Patches : m == 4 ? MeshPrimitive::Quads : MeshPrimitive::Triangles;
    arrays_.triangleCount = static_cast<uint32_t>(faceCount * (m - 2));
    if (in.colorPerVertex && in.normalPerVertex) {
        form_ = Form::Shared;
        const size_t n = in.points.size();
        arrays_.positions.assign(in.points.begin(), in.points.end());
        geometry::AddSharedStreams(arrays_, n, normals, colorView, sets, in.fogCoords, attribs);
        arrays_.indices.assign(corners_.begin(), corners_.end());
        arrays_.AddRange(primitive, 0, static_cast<uint32_t>(arrays_.indices.size()));
        return;
    }

    form_ = Form::Expanded;
    const size_t vertexCount = corners_.size();
    arrays_.positions.reserve(vertexCount);
    geometry::SetExpandedComponents(arrays_, colorView, sets, attribs);
    for (size_t v = 0; v < vertexCount; ++v) {
        const int32_t p = corners_[v];
        const size_t face = v / m;
        arrays_.positions.push_back(in.points[p]);
        if (!normals.empty()) {
            const size_t i = in.normalPerVertex ? static_cast<size_t>(p) : face;
            arrays_.normals.push_back(i < normals.size() ? normals[i] : Vec3<float>());
        }
        if (!colors.Empty())
            geometry::AppendEntry(colorView, in.colorPerVertex ? p : static_cast<long long>(face),
                                  arrays_.colors);
        for (size_t i = 0; i < sets.size(); ++i)
            geometry::AppendEntry(sets[i], p, arrays_.texCoordSets[i]);
        if (!in.fogCoords.empty())
            arrays_.fogCoords.push_back(static_cast<size_t>(p) < in.fogCoords.size() ? in.fogCoords[p]
                                                                                     : 0.0f);
        for (size_t i = 0; i < attribs.size(); ++i)
            geometry::AppendEntry(attribs[i], p, arrays_.attribs[i]);
    }
    arrays_.AddRange(primitive, 0, static_cast<uint32_t>(vertexCount));
}

} // namespace core
