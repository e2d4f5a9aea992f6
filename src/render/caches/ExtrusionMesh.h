#pragma once

#include <span>
#include <vector>

#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "render/caches/GeometryArrays.h"

namespace core {

class BrowserContext;
class PolygonTriangulator;

struct ExtrusionInput {
    std::span<const Vec3<float>> spine;
    std::span<const Vec2<float>> crossSection;
    std::span<const Vec2<float>> scale;
    std::span<const Rotation4<float>> orientation;
    bool beginCap = true;
    bool endCap = true;
    bool ccw = true;
    float creaseAngle = 0;
};

// The surface an Extrusion sweeps: its cross-section placed on every spine point (scaled, rotated, then
// set in the spine's local frame), side quads between neighbouring rings with normals smoothed across
// the crease angle, and caps cut by the polygon triangulator. The arrays hold the cap triangles first
// (one range) and the side quads after them (a second range).
class ExtrusionMesh {
public:
    // Sweeps larger than this many side quads are refused: the counts come from a scene file.
    static constexpr size_t kMaxSideQuads = size_t(1) << 24;

    // Fewer than two spine or cross-section points give an empty mesh. Returns false for a refused
    // sweep (the mesh is then empty too).
    bool Build(const ExtrusionInput& input, PolygonTriangulator& triangulator, BrowserContext* log = nullptr);

    const GeometryArrays& Arrays() const { return arrays_; }
    const std::vector<std::vector<Vec3<float>>>& Rings() const { return rings_; }
    // Whether the cross-section turns clockwise (seen from +y, x right and z down), as the cap normals
    // take it.
    bool CrossSectionClockwise() const { return crossSectionClockwise_; }

    static bool IsSpineCollinear(std::span<const Vec3<float>> spine);

private:
    GeometryArrays arrays_;
    std::vector<std::vector<Vec3<float>>> rings_;
    bool crossSectionClockwise_ = true;
};

} // namespace core
