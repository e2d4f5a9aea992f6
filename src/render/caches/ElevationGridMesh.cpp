#include "render/caches/ElevationGridMesh.h"

#include <algorithm>
#include <cmath>

#include "render/caches/GeometryHelpers.h"

namespace core {

namespace {

constexpr float kGridPi = 3.1415927f;

// The grid points of cell (j, i)'s six emitted corners, P Q R R Q S (or P R Q R S Q for a geo grid).
void GridCellCorners(int64_t x, int64_t j, int64_t i, bool geo, int64_t out[6]) {
    const int64_t p = i * x + j, q = (i + 1) * x + j, r = i * x + j + 1, s = (i + 1) * x + j + 1;
    if (geo) {
        const int64_t c[6] = {p, r, q, r, s, q};
        std::copy(c, c + 6, out);
    } else {
        const int64_t c[6] = {p, q, r, r, q, s};
        std::copy(c, c + 6, out);
    }
}

} // namespace

int64_t ElevationGridMesh::TriangleAtPoint(int64_t xDimension, int64_t zDimension, int64_t a, int64_t b,
                                           int k) {
    static const int kCellDx[6] = {-1, 0, 0, -1, -1, 0};
    static const int kCellDz[6] = {-1, -1, -1, 0, 0, 0};
    static const int kSecond[6] = {1, 0, 1, 0, 1, 0};
    const int64_t cx = a + kCellDx[k], cz = b + kCellDz[k];
    if (cx < 0 || cz < 0 || cx > xDimension - 2 || cz > zDimension - 2)
        return -1;
    return (cz * (xDimension - 1) + cx) * 2 + kSecond[k];
}

void ElevationGridMesh::_GenerateNormals(const ElevationGridInput& in,
                                         const std::vector<Vec3<float>>& points) {
    const int64_t x = in.xDimension, z = in.zDimension;
    const int64_t cells = (x - 1) * (z - 1);
    std::vector<Vec3<float>> facets(static_cast<size_t>(cells * 2));
    const bool exact = in.geo && in.geoExactPoints.size() == points.size();
    for (int64_t i = 0; i + 1 < z; ++i)
        for (int64_t j = 0; j + 1 < x; ++j) {
            int64_t c[6];
            GridCellCorners(x, j, i, in.geo, c);
            for (int t = 0; t < 2; ++t) {
                Vec3<float> n;
                if (exact) {
                    const Vec3<double>& a = in.geoExactPoints[c[t * 3]];
                    Vec3<double> d =
                        (in.geoExactPoints[c[t * 3 + 1]] - a).Cross(in.geoExactPoints[c[t * 3 + 2]] - a);
                    d.Normalize();
                    n = Vec3<float>(static_cast<float>(d.x), static_cast<float>(d.y),
                                    static_cast<float>(d.z));
                } else {
                    const Vec3<float>& a = points[c[t * 3]];
                    n = (points[c[t * 3 + 1]] - a).Cross(points[c[t * 3 + 2]] - a);
                    n.Normalize();
                }
                facets[(i * (x - 1) + j) * 2 + t] = in.ccw ? n : -n;
            }
        }
    if (!in.normalPerVertex || in.creaseAngle <= 0 || (in.creaseAngle < kGridPi && z < 2)) {
        normals_ = std::move(facets);
        binding_ = NormalBinding::PerTriangle;
        return;
    }
    auto around = [&](int64_t point, auto visit) {
        const int64_t a = point % x, b = point / x;
        for (int k = 0; k < 6; ++k) {
            const int64_t t = TriangleAtPoint(x, z, a, b, k);
            if (t >= 0)
                visit(t);
        }
    };
    if (in.creaseAngle < kGridPi) {
        const float cosCrease = std::cos(in.creaseAngle);
        bool smoothed = false, creased = false;
        std::vector<Vec3<float>> corners;
        corners.reserve(static_cast<size_t>(cells * 6));
        for (int64_t i = 0; i + 1 < z; ++i)
            for (int64_t j = 0; j + 1 < x; ++j) {
                int64_t c[6];
                GridCellCorners(x, j, i, in.geo, c);
                for (int m = 0; m < 6; ++m) {
                    const int64_t own = (i * (x - 1) + j) * 2 + m / 3;
                    const Vec3<float>& n = facets[own];
                    Vec3<float> sum = n;
                    around(c[m], [&](int64_t t) {
                        if (t == own)
                            return;
                        if (Vec3<float>::CosAngle(facets[t], n) > cosCrease) {
                            sum += facets[t];
                            smoothed = true;
                        } else {
                            creased = true;
                        }
                    });
                    corners.push_back(sum.Normalize());
                }
            }
        if (!smoothed) {
            normals_ = std::move(facets);
            binding_ = NormalBinding::PerTriangle;
            return;
        }
        if (creased) {
            normals_ = std::move(corners);
            binding_ = NormalBinding::PerCorner;
            return;
        }
    }
    normals_.assign(points.size(), Vec3<float>());
    for (size_t p = 0; p < points.size(); ++p) {
        Vec3<float> sum;
        around(static_cast<int64_t>(p), [&](int64_t t) { sum += facets[t]; });
        normals_[p] = sum.Normalize();
    }
    binding_ = NormalBinding::PerPoint;
}

bool ElevationGridMesh::NormalAt(int64_t xDimension, int64_t zDimension, int64_t column, int64_t row,
                                 float fx, float fz, Vec3<float>& normal) const {
    const int64_t x = xDimension_;
    if (arrays_.normals.empty() || geo_ || xDimension != x || zDimension != zDimension_ || column < 0 ||
        row < 0 || column + 1 >= x || row + 1 >= zDimension_)
        return false;
    // The cell's triangles share the diagonal from (1, 0) to (0, 1); a point on it belongs to the lower.
    const bool lower = fx + fz <= 1.0f;
    const int64_t p00 = row * x + column;
    auto weight = [&](int64_t p) {
        const bool right = p == p00 + 1 || p == p00 + x + 1, far = p >= p00 + x;
        if (lower)
            return right ? (far ? 0.0f : fx) : (far ? fz : 1.0f - fx - fz);
        return right ? (far ? fx + fz - 1.0f : 1.0f - fz) : (far ? 1.0f - fx : 0.0f);
    };
    int64_t corners[6];
    GridCellCorners(x, column, row, false, corners);
    const size_t first = static_cast<size_t>((row * (x - 1) + column) * 6 + (lower ? 0 : 3));
    normal = Vec3<float>();
    for (int k = 0; k < 3; ++k) {
        const int64_t p = corners[(lower ? 0 : 3) + k];
        const size_t at = form_ == Form::Strips ? static_cast<size_t>(p) : first + static_cast<size_t>(k);
        if (at >= arrays_.normals.size())
            return false;
        normal += arrays_.normals[at] * weight(p);
    }
    return true;
}

bool ElevationGridMesh::Build(const ElevationGridInput& in) {
    const int64_t x = in.xDimension, z = in.zDimension;
    const int64_t count = x > 0 && z > 0 ? x * z : 0;
    const size_t available = in.geo ? in.geoPoints.size() : in.heights.size();
    if (static_cast<uint64_t>(count) > available)
        return false;
    arrays_.Clear();
    form_ = Form::None;
    xDimension_ = x;
    zDimension_ = z;
    geo_ = in.geo;
    std::vector<Vec3<float>> points;
    points.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < z; ++i)
        for (int64_t j = 0; j < x; ++j) {
            const int64_t p = i * x + j;
            points.push_back(in.geo ? in.geoPoints[p]
                                    : Vec3<float>(j * in.xSpacing, in.heights[p], i * in.zSpacing));
        }
    if (x < 2 || z < 2)
        return true;

    binding_ = NormalBinding::None;
    std::span<const Vec3<float>> normals;
    if (in.hasNormalNode) {
        normals = in.normals;
        binding_ = in.normalPerVertex ? NormalBinding::PerPoint : NormalBinding::PerQuad;
    } else if (in.lighting) {
        _GenerateNormals(in, points);
        normals = normals_;
    }
    const VertexStream colors = geometry::ColorsWithAlpha(in.colors, in.transparency);
    const FloatListView colorView{colors.values, colors.components};
    std::vector<FloatListView> sets;
    std::vector<Vec2<float>> defaults;
    if (in.texturing) {
        for (const FloatListView& set : in.texCoordSets)
            if (!set.Empty())
                sets.push_back(set);
        if (sets.empty()) {
            defaults.reserve(points.size());
            for (int64_t i = 0; i < z; ++i)
                for (int64_t j = 0; j < x; ++j)
                    defaults.emplace_back(static_cast<float>(j) / (x - 1), static_cast<float>(i) / (z - 1));
            sets.push_back(geometry::ViewOf(defaults));
        }
    }
    std::vector<FloatListView> attribs;
    if (!in.geo)
        for (const FloatListView& a : in.attribs)
            if (!a.Empty())
                attribs.push_back(a);
    const std::span<const float> fog = in.geo ? std::span<const float>() : in.fogCoords;

    const int64_t cells = (x - 1) * (z - 1);
    arrays_.triangleCount = static_cast<uint32_t>(cells * 2);
    const bool strips =
        in.colorPerVertex && (in.geo ? binding_ == NormalBinding::PerPoint
                                     : (normals.empty() || binding_ == NormalBinding::PerPoint));
    if (strips) {
        form_ = Form::Strips;
        const size_t n = points.size();
        arrays_.positions = std::move(points);
        geometry::AddSharedStreams(arrays_, n, normals, colorView, sets, fog, attribs);
        arrays_.indices.reserve(static_cast<size_t>((z - 1) * x * 2));
        for (int64_t i = 0; i + 1 < z; ++i) {
            const uint32_t first = static_cast<uint32_t>(arrays_.indices.size());
            for (int64_t j = 0; j < x; ++j) {
                const uint32_t lower = static_cast<uint32_t>(i * x + j),
                               upper = static_cast<uint32_t>((i + 1) * x + j);
                arrays_.indices.push_back(in.geo ? upper : lower);
                arrays_.indices.push_back(in.geo ? lower : upper);
            }
            arrays_.AddRange(MeshPrimitive::TriangleStrip, first, static_cast<uint32_t>(2 * x));
        }
        return true;
    }

    form_ = Form::Expanded;
    const size_t vertexCount = static_cast<size_t>(cells * 6);
    arrays_.positions.reserve(vertexCount);
    geometry::SetExpandedComponents(arrays_, colorView, sets, attribs);
    size_t m = 0;
    for (int64_t i = 0; i + 1 < z; ++i)
        for (int64_t j = 0; j + 1 < x; ++j) {
            int64_t c[6];
            GridCellCorners(x, j, i, in.geo, c);
            for (int k = 0; k < 6; ++k, ++m) {
                const int64_t p = c[k];
                arrays_.positions.push_back(points[p]);
                if (!normals.empty()) {
                    size_t at = static_cast<size_t>(p);
                    if (binding_ == NormalBinding::PerCorner)
                        at = m;
                    else if (binding_ == NormalBinding::PerTriangle)
                        at = m / 3;
                    else if (binding_ == NormalBinding::PerQuad)
                        at = m / 6;
                    arrays_.normals.push_back(at < normals.size() ? normals[at] : Vec3<float>());
                }
                if (!colors.Empty())
                    geometry::AppendEntry(colorView, in.colorPerVertex ? p : static_cast<int64_t>(m / 6),
                                          arrays_.colors);
                for (size_t s = 0; s < sets.size(); ++s)
                    geometry::AppendEntry(sets[s], p, arrays_.texCoordSets[s]);
                if (!fog.empty())
                    arrays_.fogCoords.push_back(static_cast<size_t>(p) < fog.size() ? fog[p] : 0.0f);
                for (size_t a = 0; a < attribs.size(); ++a)
                    geometry::AppendEntry(attribs[a], p, arrays_.attribs[a]);
            }
        }
    arrays_.AddRange(MeshPrimitive::Triangles, 0, static_cast<uint32_t>(vertexCount));
    return true;
}

} // namespace core
