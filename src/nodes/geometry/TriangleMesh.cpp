/*
 * Turns ArcClose2D and Disk2D nodes into flat triangle lists with normals along +z and texture
 * coordinates that fit the shape's outer circle into the 0 to 1 square. A build starts with
 * BeginBuild, which ends it at once unless needsBuild is set, then adds vertices and indices, and
 * finishes with EndBuild, which stores the triangle count and flags the render cache. Both shapes
 * write to the same lists, so each build replaces the last.
 */
#include "nodes/geometry/TriangleMesh.h"

#include "core/math/Angles.h"
#include "nodes/geometry/ArcClose2D.h"
#include "nodes/geometry/Disk2D.h"
#include "nodes/geometry/ResolutionLimit.h"

#include <algorithm>
#include <cmath>

namespace core {

namespace {

// More segments than this would give vertex numbers past 16 bits.
constexpr float kMaxSegments = 65533.0f;

// The node's resolution when above 0, else the renderer's; a value above `limit` is
// clamped (logged once per mesh). Values of 0 or less stay: they make no triangles.
int ChooseResolution(const NodeBase& node, int own, int defaultResolution, int limit, const char* name,
                     bool& logged) {
    const int wanted = own > 0 ? own : defaultResolution;
    // LimitResolution returns at least 1 for values within the limit, so it is called only above
    // it; otherwise 0 would become a shape.
    return wanted > limit ? LimitResolution(node, own, defaultResolution, limit, name, logged) : wanted;
}

} // namespace

TriangleMesh::TriangleMesh() = default;

TriangleMesh::~TriangleMesh() = default;

bool TriangleMesh::BeginBuild() {
    if (!needsBuild)
        return false;
    needsBuild = false;
    // The first three lists run in parallel under one vertex number, so they are emptied together
    // with the indices.
    positions.clear();
    normals.clear();
    texCoords.clear();
    indices.clear();
    return true;
}

void TriangleMesh::AddVertex(float x, float y, float s, float t) {
    positions.emplace_back(x, y);
    normals.emplace_back(0.0f, 0.0f, 1.0f);
    texCoords.emplace_back(s, t);
}

// Joins vertex 0 to each following pair: 5 vertices give (0,1,2), (0,2,3) and (0,3,4), fewer than
// 3 give nothing. Vertex numbers must fit 16 bits, which the callers see to.
void TriangleMesh::AddFanIndices() {
    const size_t count = positions.size();
    for (size_t i = 2; i < count; ++i) {
        indices.push_back(0);
        indices.push_back(static_cast<uint16_t>(i - 1));
        indices.push_back(static_cast<uint16_t>(i));
    }
}

void TriangleMesh::EndBuild() {
    triangleCount = static_cast<int32_t>(indices.size() / 3);
    if (m_renderCache)
        m_renderCache->changed = 1;
}

void TriangleMesh::BuildArcClose2D(const ArcClose2D& node, int defaultResolution) {
    if (!BeginBuild())
        return;
    const int res = ChooseResolution(node, node.resolution.GetValue(), defaultResolution, kMaxArcResolution,
                                     "ArcClose2D", m_clampLogged);
    const float s = node.startAngle.GetValue();
    float e = node.endAngle.GetValue();
    const float r = node.radius.GetValue();
    // Equal angles thus give the full disc, and a start of 1 with an end of 0 sweeps 2 pi - 1.
    if (s >= e)
        e = e + kTwoPi;
    // More than a full turn covers the same disc; drawing it once keeps the count bounded.
    const float sweep = std::min(e - s, kTwoPi);
    // There are 2 * res segments to a half turn, rounded up for other sweeps: res 8 gives 16 for a
    // half turn.
    const float wanted = res > 0 ? std::ceil(static_cast<float>(2 * res) * sweep / kPi) : 0.0f;
    // Capped before the cast, as converting a float beyond the range of int is undefined. 65533
    // segments plus the centre and the first arc point make 65535 vertices.
    const int n = wanted > 0 ? static_cast<int>(std::fmin(wanted, kMaxSegments)) : 0;
    // With the centre as vertex 0 the fan forms a pie slice; without it the fan starts at the
    // first arc point and closes along the chord.
    if (node.chordClosure == 0)
        AddVertex(0.0f, 0.0f, 0.5f, 0.5f);
    float a = s;
    AddVertex(r * std::cos(a), r * std::sin(a), 0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
    const float step = n > 0 ? sweep / static_cast<float>(n) : 0.0f;
    for (int i = 0; i < n; ++i) {
        a = a + step;
        AddVertex(r * std::cos(a), r * std::sin(a), 0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
    }
    AddFanIndices();
    EndBuild();
}

void TriangleMesh::BuildDisk2D(const Disk2D& node, int defaultResolution) {
    if (!BeginBuild())
        return;
    const float ro = node.outerRadius.GetValue();
    const float ri = node.innerRadius.GetValue();
    const bool ring = ri > 0 && ro > ri;
    const int res = ChooseResolution(node, node.resolution.GetValue(), defaultResolution,
                                     ring ? kMaxRingResolution : kMaxDiskResolution, "Disk2D", m_clampLogged);
    // A resolution of 0 gives the first vertex (or pair) alone, a negative one nothing.
    const int count = res > 0 ? 2 * res : (res < 0 ? -1 : 0);
    const float step = count > 0 ? kTwoPi / static_cast<float>(count) : 0.0f;
    float a = 0.0f;
    if (ring) {
        // Scales the inner rim's texture radius so the image is not stretched across the ring:
        // radii 1 and 2 put that rim at 0.25 from the texture's centre.
        const float k = ri / ro;
        // Step j adds inner vertex 2j and outer vertex 2j + 1. The last pair repeats the first
        // after a full turn, so no index wraps round: res 4 gives 9 pairs and 16 triangles.
        for (int j = 0; j <= count; ++j) {
            const float c = std::cos(a), sn = std::sin(a);
            AddVertex(ri * c, ri * sn, 0.5f + 0.5f * k * c, 0.5f + 0.5f * k * sn);
            AddVertex(ro * c, ro * sn, 0.5f + 0.5f * c, 0.5f + 0.5f * sn);
            a = a + step;
        }
        for (int j = 0; j < count; ++j) {
            const auto inner = static_cast<uint16_t>(2 * j);
            const auto outer = static_cast<uint16_t>(2 * j + 1);
            const auto nextOuter = static_cast<uint16_t>(2 * j + 3);
            const auto nextInner = static_cast<uint16_t>(2 * j + 2);
            indices.insert(indices.end(), {inner, outer, nextOuter, inner, nextOuter, nextInner});
        }
    } else {
        // The fan starts on the rim, without a centre vertex. With res 4 there are 9 vertices and
        // 7 triangles, the last without area because vertex 8 falls on vertex 0.
        for (int j = 0; j <= count; ++j) {
            const float c = std::cos(a), sn = std::sin(a);
            AddVertex(ro * c, ro * sn, 0.5f + 0.5f * c, 0.5f + 0.5f * sn);
            a = a + step;
        }
        AddFanIndices();
    }
    EndBuild();
}

} // namespace core
