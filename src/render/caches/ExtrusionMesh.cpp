/*
 * Sweeps a cross-section along a spine and fills the vertex arrays for the caps and sides. Build()
 * gets one frame per spine point from ExtrusionSpineFrames, joins it with that point's scale and
 * orientation, and places the rings; normals, caps and side quads are then all read from those
 * rings. Face normals must be complete before any vertex is added, because corner smoothing looks
 * at neighbouring faces. Setting `ccw` to false negates the normals but leaves the vertex order
 * alone.
 */
#include "render/caches/ExtrusionMesh.h"

#include <algorithm>
#include <cmath>

#include "render/caches/PolygonTessellator.h"

namespace core {

namespace {

using ExtrusionV3 = Vec3<float>;

bool ExtrusionIsZero(const ExtrusionV3& v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}
ExtrusionV3 ExtrusionNormalized(ExtrusionV3 v) {
    return v.Normalize();
}

// A linear map as its three column images: v -> x * c[0] + y * c[1] + z * c[2].
struct ExtrusionLinear {
    ExtrusionV3 c[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    ExtrusionV3 Apply(const ExtrusionV3& v) const { return c[0] * v.x + c[1] * v.y + c[2] * v.z; }
    // Composes two maps, `first` acting before this one: each column of the result is this map's
    // image of the matching column of `first`.
    ExtrusionLinear After(const ExtrusionLinear& first) const {
        ExtrusionLinear out;
        for (int i = 0; i < 3; ++i)
            out.c[i] = Apply(first.c[i]);
        return out;
    }
    // The map that carries normals: the inverse transpose, zero when the map is singular.
    ExtrusionV3 NormalImage(const ExtrusionV3& n) const {
        // Example: for a map doubling x, r0 = (1, 0, 0), r1 = (0, 2, 0), r2 = (0, 0, 2) and det =
        // 2, so the normal (1, 1, 0) becomes (0.5, 1, 0). The result is not unit length; the
        // caller normalises it.
        const ExtrusionV3 r0 = c[1].Cross(c[2]), r1 = c[2].Cross(c[0]), r2 = c[0].Cross(c[1]);
        const float det = c[0].Dot(r0);
        if (det == 0)
            return {};
        // The inverse's rows are r0, r1, r2 over det; its transpose has them as columns.
        return (r0 * n.x + r1 * n.y + r2 * n.z) / det;
    }
};

// Builds the axis-angle rotation column by column, or the identity for a zero axis. Example: axis
// (0, 0, 1) with a quarter turn has c = 0, s = 1, t = 1, so c[0] is (0, 1, 0): x turns to y.
ExtrusionLinear ExtrusionRotationAbout(ExtrusionV3 axis, float angle) {
    ExtrusionLinear r;
    if (ExtrusionIsZero(axis.Normalize()))
        return r;
    const float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    const ExtrusionV3& k = axis;
    r.c[0] = {t * k.x * k.x + c, t * k.x * k.y + s * k.z, t * k.x * k.z - s * k.y};
    r.c[1] = {t * k.x * k.y - s * k.z, t * k.y * k.y + c, t * k.y * k.z + s * k.x};
    r.c[2] = {t * k.x * k.z + s * k.y, t * k.y * k.z - s * k.x, t * k.z * k.z + c};
    return r;
}

float ExtrusionCosAngle2D(const Vec2<float>& a, const Vec2<float>& b) {
    const float p = (a.x * a.x + a.y * a.y) * (b.x * b.x + b.y * b.y);
    // A zero-length vector has no direction, so it yields 0 instead of a division by zero.
    return p == 0 ? 0.0f : (a.x * b.x + a.y * b.y) / std::sqrt(p);
}

// Adds up the signed turns at the corners; a positive sum means not clockwise. For (1,1), (1,-1),
// (-1,-1), (-1,1), (1,1) the four turns are -pi/2 each, the sum is -2 pi and the result is true.
// Sections with two or fewer distinct places in the walk, or a sum of zero, also count as
// clockwise.
bool ExtrusionSectionClockwise(std::span<const Vec2<float>> cs) {
    const size_t m = cs.size();
    const bool closed = m > 1 && cs.front().x == cs.back().x && cs.front().y == cs.back().y;
    // A repeated closing point is left out, otherwise the wrap-around would meet a zero-length
    // edge between the last and first points.
    const size_t e = closed ? m - 1 : m;
    if (e <= 2)
        return true;
    float sum = 0;
    for (size_t k = 0; k < e; ++k) {
        const Vec2<float>& prev = cs[(k + e - 1) % e];
        const Vec2<float>& next = cs[(k + 1) % e];
        const Vec2<float> e1(cs[k].x - prev.x, cs[k].y - prev.y);
        const Vec2<float> e2(next.x - cs[k].x, next.y - cs[k].y);
        const float cosine = ExtrusionCosAngle2D(e1, e2);
        float turn = std::fabs(cosine) < 1 ? std::acos(cosine) : 0.0f;
        if (e1.x * e2.y - e1.y * e2.x < 0)
            turn = -turn;
        sum += turn;
    }
    return !(sum > 0);
}

// Computes a local frame for each spine point, with columns X, Y, Z: Y follows the spine and Z is
// the normal of its bend. It needs at least two points and views the caller's spine without
// copying it.
class ExtrusionSpineFrames {
public:
    explicit ExtrusionSpineFrames(std::span<const ExtrusionV3> spine) : s_(spine), n_(spine.size()) {
        closed_ = n_ > 1 && s_.front() == s_.back();
    }

    std::vector<ExtrusionLinear> Build() {
        std::vector<ExtrusionLinear> frames(n_);
        // A straight spine has no bend to take Z from, so all its points share one rotation.
        if (ExtrusionMesh::IsSpineCollinear(s_)) {
            const ExtrusionLinear r = CollinearRotation();
            std::fill(frames.begin(), frames.end(), r);
            return frames;
        }
        // Carried from point to point, so the frames must be computed in spine order. While it is
        // still zero, ZFrom() accepts either side.
        ExtrusionV3 previousZ;
        for (size_t i = 0; i < n_; ++i) {
            if (closed_ && i == n_ - 1) {
                // The ends of a closed spine are one point, so they share a frame; one computed
                // separately could have its Z flipped by the running `previousZ`.
                frames[i] = frames[0];
                break;
            }
            const ExtrusionV3 y = YAxis(i);
            const ExtrusionV3 z = ZAxis(i, previousZ);
            previousZ = z;
            // Normalised because a Z borrowed from another point need not be perpendicular to this
            // Y.
            frames[i].c[0] = ExtrusionNormalized(y.Cross(z));
            frames[i].c[1] = y;
            frames[i].c[2] = z;
        }
        return frames;
    }

private:
    // Turns +y onto the direction of the first segment that has a length; with none, the identity
    // is used. Example: a spine along +x gives the axis (0, 0, -1) and the angle acos(0), a
    // quarter turn.
    ExtrusionLinear CollinearRotation() const {
        ExtrusionV3 reference = s_[1] - s_[0];
        for (size_t i = 1; ExtrusionIsZero(reference) && i + 1 < n_; ++i)
            reference = s_[i + 1] - s_[i];
        if (ExtrusionIsZero(reference))
            return {};
        const ExtrusionV3 d = ExtrusionNormalized(reference);
        if (d == ExtrusionV3(0, 1, 0))
            return {};
        // Opposite to +y the cross product below vanishes and gives no axis, so a half turn about
        // z is used.
        if (d == ExtrusionV3(0, -1, 0))
            return ExtrusionRotationAbout({0, 0, 1}, 3.14159265f);
        return ExtrusionRotationAbout(ExtrusionV3(0, 1, 0).Cross(d), std::acos(std::min(d.y, 1.0f)));
    }

    // The tangent is the difference of the two neighbours. A closed spine looks across its seam to
    // s_[n_ - 2], as s_[n_ - 1] repeats s_[0]; an open end uses its single segment.
    ExtrusionV3 YAxis(size_t i) const {
        ExtrusionV3 y;
        if (i == 0)
            y = closed_ ? s_[1] - s_[n_ - 2] : s_[1] - s_[0];
        else if (i == n_ - 1)
            y = closed_ ? s_[1] - s_[n_ - 2] : s_[n_ - 1] - s_[n_ - 2];
        else
            y = s_[i + 1] - s_[i - 1];
        return ExtrusionNormalized(y);
    }

    ExtrusionV3 ZAxis(size_t i, const ExtrusionV3& previousZ) const {
        if (n_ <= 2)
            return {0, 0, 1};
        if (closed_ && (i == 0 || i == n_ - 1))
            return ZFrom(0, s_[n_ - 2] - s_[0], previousZ);
        // An open first point has no incoming segment, so it takes the bend at point 1. The open
        // last point likewise keeps the Z before it.
        if (i == 0)
            return ZFrom(1, s_[0] - s_[1], previousZ);
        if (i == n_ - 1)
            return previousZ;
        return ZFrom(i, s_[i - 1] - s_[i], previousZ);
    }

    // The first usable bend at or after index i: the normal of the plane of the incoming direction v
    // and the outgoing one, kept on the side of the previous frame's Z.
    ExtrusionV3 ZFrom(size_t i, ExtrusionV3 v, const ExtrusionV3& previousZ) const {
        for (; i + 1 < n_; ++i) {
            const ExtrusionV3 w = s_[i + 1] - s_[i];
            // A repeated point gives no incoming direction, so the reversed outgoing one serves at
            // the next index.
            if (ExtrusionIsZero(v)) {
                v = -w;
                continue;
            }
            if (ExtrusionIsZero(w))
                continue;
            v.Normalize();
            ExtrusionV3 z = ExtrusionNormalized(w).Cross(v);
            // Both directions are unit vectors, so this length is the sine of the bend; below 0.01
            // the run counts as straight and the search goes on ahead with the same `v`.
            if (z.Length() < 0.01f)
                continue;
            z.Normalize();
            // Example: in (0,0,0), (1,0,0), (1,1,0), (2,1,0) the first bend gives Z = (0, 0, 1)
            // and the second (0, 0, -1), which is flipped back. Without this the section would
            // make a half turn between the two rings.
            if (!ExtrusionIsZero(previousZ) && z.Dot(previousZ) < 0)
                z = -z;
            return z;
        }
        return previousZ;
    }

    std::span<const ExtrusionV3> s_;
    size_t n_;
    bool closed_ = false;
};

} // namespace

// Compares each segment with the first one that has a length, not with its predecessor, so many
// small bends cannot pass unnoticed. Repeated points are ignored, and a spine that doubles back on
// itself still counts as collinear.
bool ExtrusionMesh::IsSpineCollinear(std::span<const Vec3<float>> spine) {
    if (spine.size() < 2)
        return true;
    ExtrusionV3 reference = spine[1] - spine[0];
    for (size_t i = 1; i + 1 < spine.size(); ++i) {
        const ExtrusionV3 segment = spine[i + 1] - spine[i];
        if (ExtrusionIsZero(reference)) {
            reference = segment;
            continue;
        }
        if (!ExtrusionIsZero(segment) &&
            ExtrusionNormalized(segment).Cross(ExtrusionNormalized(reference)).Length() >= 0.01f)
            return false;
    }
    return true;
}

bool ExtrusionMesh::Build(const ExtrusionInput& in, PolygonTriangulator& triangulator, BrowserContext* log) {
    // Cleared ahead of the size checks, so an early return cannot leave a previous sweep's rings
    // behind.
    arrays_.Clear();
    rings_.clear();
    const size_t n = in.spine.size(), m = in.crossSection.size();
    if (n < 2 || m < 2)
        return true;
    // Dividing instead of multiplying keeps the test from overflowing; m - 1 is at least 1 here.
    // The limit also holds the side vertices to 4 * 2^24 = 2^26, within the 32-bit range fields.
    if ((n - 1) > kMaxSideQuads / (m - 1))
        return false;
    crossSectionClockwise_ = ExtrusionSectionClockwise(in.crossSection);
    const bool spineClosed = in.spine.front() == in.spine.back();
    const bool sectionClosed = in.crossSection.front().x == in.crossSection.back().x &&
                               in.crossSection.front().y == in.crossSection.back().y;

    // Ring transforms: scale, then orientation, then the spine frame, then the spine point.
    const std::vector<ExtrusionLinear> frames = ExtrusionSpineFrames(in.spine).Build();
    std::vector<ExtrusionLinear> transforms(n);
    for (size_t i = 0; i < n; ++i) {
        ExtrusionLinear scale;
        if (!in.scale.empty()) {
            // A list shorter than the spine repeats its last entry: two scales on four points are
            // used as 0, 1, 1, 1. Orientations follow the same rule.
            const Vec2<float>& s = in.scale[std::min(i, in.scale.size() - 1)];
            scale.c[0] = {s.x, 0, 0};
            scale.c[2] = {0, 0, s.y};
        }
        ExtrusionLinear rotation;
        if (!in.orientation.empty()) {
            const Rotation4<float>& r = in.orientation[std::min(i, in.orientation.size() - 1)];
            rotation = ExtrusionRotationAbout(r.Axis(), r.angle);
        }
        transforms[i] = frames[i].After(rotation.After(scale));
    }
    rings_.assign(n, std::vector<ExtrusionV3>(m));
    for (size_t i = 0; i < n; ++i)
        for (size_t k = 0; k < m; ++k)
            rings_[i][k] = transforms[i].Apply({in.crossSection[k].x, 0, in.crossSection[k].y}) + in.spine[i];

    // Face normals: the caps', then every side quad's.
    auto capNormal = [&](size_t i, float y) {
        ExtrusionV3 normal = ExtrusionNormalized(transforms[i].NormalImage({0, y, 0}));
        if (!crossSectionClockwise_)
            normal = -normal;
        return in.ccw ? normal : -normal;
    };
    const ExtrusionV3 beginNormal = capNormal(0, -1), endNormal = capNormal(n - 1, 1);
    std::vector<ExtrusionV3> sideNormals((n - 1) * (m - 1));
    for (size_t i = 1; i < n; ++i)
        for (size_t j = 0; j + 1 < m; ++j) {
            const std::vector<ExtrusionV3>& a = rings_[i - 1];
            const std::vector<ExtrusionV3>& b = rings_[i];
            const ExtrusionV3 v0 = b[j] - a[j], v1 = b[j + 1] - a[j + 1];
            // The longer of the two edges along the spine is used, so that one collapsed to a
            // point does not wipe out the normal.
            const ExtrusionV3 v = v1.Length() > v0.Length() ? v1 : v0;
            ExtrusionV3 normal = ExtrusionNormalized(v.Cross(a[j] - a[j + 1]));
            sideNormals[(i - 1) * (m - 1) + j] = in.ccw ? normal : -normal;
        }
    // Finds the face normal next to a corner, with strips counted from 1 and quads from 0. Closed
    // spines and sections wrap: with three strips, strip 4 means 1 and strip 0 means 3. Past an
    // open spine end the requested cap answers; elsewhere a zero vector means no face. The indices
    // are signed because they may step below zero.
    auto neighbour = [&](long long strip, long long quad) -> ExtrusionV3 {
        const long long strips = static_cast<long long>(n) - 1, quads = static_cast<long long>(m) - 1;
        if (quad > quads - 1 || quad < 0) {
            if (!sectionClosed)
                return {};
            quad = quad < 0 ? quads - 1 : 0;
        }
        if (strip > strips) {
            if (!spineClosed)
                return in.endCap ? endNormal : ExtrusionV3();
            strip = 1;
        } else if (strip < 1) {
            if (!spineClosed)
                return in.beginCap ? beginNormal : ExtrusionV3();
            strip = strips;
        }
        return sideNormals[(strip - 1) * quads + quad];
    };
    // Blends the quad's own normal with those of the three other faces at one corner; `db` and
    // `da` (+1 or -1) choose the corner along the spine and across the section. With a crease
    // angle of 0.5, a 16-sided tube (0.39 between faces) is smoothed and a box (1.57) stays
    // faceted.
    auto cornerNormal = [&](size_t strip, size_t quad, int db, int da) {
        const ExtrusionV3 own = sideNormals[(strip - 1) * (m - 1) + quad];
        if (in.creaseAngle == 0)
            return own;
        ExtrusionV3 sum = own;
        const long long s = static_cast<long long>(strip), q = static_cast<long long>(quad);
        for (const ExtrusionV3& f : {neighbour(s, q + da), neighbour(s + db, q), neighbour(s + db, q + da)}) {
            if (ExtrusionIsZero(f))
                continue;
            const float cosine = Vec3<float>::CosAngle(f, own);
            const float angle = std::fabs(cosine) >= 1 ? 0.0f : std::acos(cosine);
            if (angle < in.creaseAngle)
                sum += f;
        }
        return ExtrusionNormalized(sum);
    };

    // Texture coordinates along the rings: across the section, and along the spine by its length.
    std::vector<float> spineLengths(n, 0.0f);
    for (size_t i = 1; i < n; ++i)
        spineLengths[i] = spineLengths[i - 1] + (in.spine[i] - in.spine[i - 1]).Length();
    // The fallback avoids dividing by zero when all spine points coincide. Segments of length 1
    // and 3 give t = 0, 0.25 and 1.
    const float total = spineLengths.back() == 0 ? 1.0f : spineLengths.back();

    arrays_.texCoordSets.resize(1);
    arrays_.texCoordSets[0].components = 2;
    std::vector<float>& tex = arrays_.texCoordSets[0].values;
    // Keeps the arrays in step: each vertex adds one position, one normal and two texture floats.
    auto add = [&](const ExtrusionV3& position, const ExtrusionV3& normal, float s, float t) {
        arrays_.positions.push_back(position);
        arrays_.normals.push_back(normal);
        tex.push_back(s);
        tex.push_back(t);
    };

    // Caps: the ring in order for the end, reversed for the begin, a repeated last corner dropped.
    if (m > 2) {
        float minX = in.crossSection[0].x, maxX = minX, minZ = in.crossSection[0].y, maxZ = minZ;
        for (const Vec2<float>& p : in.crossSection) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minZ = std::min(minZ, p.y);
            maxZ = std::max(maxZ, p.y);
        }
        // One factor for both axes keeps the texture's proportions. A section 4 wide and 2 deep
        // has s = 0.25, so its coordinates run from 0 to 1 across and from 0.25 to 0.75 in depth.
        const float extent = std::max(maxX - minX, maxZ - minZ);
        const float s = extent == 0 ? 0.0f : 1 / extent;
        const float cx = (minX + maxX) / 2, cz = (minZ + maxZ) / 2;
        auto cap = [&](size_t ring, bool reversed, const ExtrusionV3& normal) {
            std::vector<ExtrusionV3> polygon;
            std::vector<Vec2<float>> texCoords;
            for (size_t k = 0; k < m; ++k) {
                const size_t c = reversed ? m - 1 - k : k;
                polygon.push_back(rings_[ring][c]);
                texCoords.emplace_back((in.crossSection[c].x - cx) * s + 0.5f,
                                       (in.crossSection[c].y - cz) * s + 0.5f);
            }
            if (polygon.front() == polygon.back()) {
                polygon.pop_back();
                texCoords.pop_back();
            }
            PolygonTessellator tess(log);
            tess.SetPolygon(polygon);
            tess.SetPolygonTexCoords(texCoords);
            // The indices refer to the tessellator's own vertices and coordinates, not to
            // `polygon`, so both are fetched after this call.
            const std::vector<int32_t> indices = tess.Tessellate(triangulator);
            const std::vector<Vec2<float>> capTex = tess.TakeTexCoords2D();
            const std::vector<ExtrusionV3>& vertices = tess.Vertices();
            for (int32_t i : indices)
                add(vertices[i], normal, capTex[i].x, capTex[i].y);
        };
        if (in.beginCap)
            cap(0, true, beginNormal);
        if (in.endCap)
            cap(n - 1, false, endNormal);
    }
    // Must be read after the caps and before the first side vertex: it is the size of the first
    // range and the offset of the second.
    const uint32_t capVertices = static_cast<uint32_t>(arrays_.positions.size());
    // Both ranges stay, even empty, so the sides are always the second.
    arrays_.ranges.push_back({MeshPrimitive::Triangles, 0, capVertices});

    for (size_t i = 1; i < n; ++i) {
        const std::vector<ExtrusionV3>& a = rings_[i - 1];
        const std::vector<ExtrusionV3>& b = rings_[i];
        const float ta = spineLengths[i - 1] / total, tb = spineLengths[i] / total;
        for (size_t j = 0; j + 1 < m; ++j) {
            const float s0 = static_cast<float>(j) / (m - 1), s1 = static_cast<float>(j + 1) / (m - 1);
            // The four corners run round the quad, and the signs name the ring and quad neighbours
            // that meet at each: b[j + 1] touches the next strip and the next quad, a[j] the
            // previous of both.
            add(b[j + 1], cornerNormal(i, j, +1, +1), s1, tb);
            add(b[j], cornerNormal(i, j, +1, -1), s0, tb);
            add(a[j], cornerNormal(i, j, -1, -1), s0, ta);
            add(a[j + 1], cornerNormal(i, j, -1, +1), s1, ta);
        }
    }
    arrays_.ranges.push_back(
        {MeshPrimitive::Quads, capVertices, static_cast<uint32_t>(arrays_.positions.size()) - capVertices});
    // Each quad counts as two triangles: three spine points and five section points give 2 * 2 * 4
    // = 16 for the sides.
    arrays_.triangleCount = capVertices / 3 + 2 * static_cast<uint32_t>((n - 1) * (m - 1));
    return true;
}

} // namespace core
