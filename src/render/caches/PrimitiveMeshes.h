#pragma once

#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "render/caches/GeometryArrays.h"

namespace core {

// The vertex layouts of the primitive geometries. Each takes its node's size fields and a resolved
// tessellation resolution n (at least 1; a full turn has 2n segments). The ranges are the parts of the
// shape in a fixed order, and the drawing code draws those its node enables.
namespace primitives {

// Six quads of four vertices: back, top, front, left, bottom, right. One range.
GeometryArrays Box(const Vec3<float>& size);
// Ranges: side (quad strip of 4n + 2 vertices), bottom (fan of 2n), each only where the node has it; the
// vertices are laid out the same either way. The side normals follow the slope.
GeometryArrays Cone(float bottomRadius, float height, int n, bool side = true, bool bottom = true);
// Ranges: top (fan of 2n), side (quad strip of 4n + 2), bottom (fan of 2n), each only where the node has it.
GeometryArrays Cylinder(float radius, float height, int n, bool side = true, bool top = true, bool bottom = true);
// n ranges: one quad strip of 4n + 2 vertices per band from the north pole down.
GeometryArrays Sphere(float radius, int n);
// The arc's points (z 0) as one line strip; `resolution` is the node's resolution or the default.
GeometryArrays Arc2D(float radius, float startAngle, float endAngle, int resolution);
// `pointCount` points from the top, counter-clockwise. Ranges: outline (line loop), disc (fan).
GeometryArrays Circle2D(float radius, int pointCount);
// Four corners. Ranges: outline (line loop), face (quad).
GeometryArrays Rectangle2D(const Vec2<float>& size);

// How many points Arc2D makes for a sweep at a resolution, and the sweep between two angles (a full
// turn when they are equal).
float ArcSweep(float startAngle, float endAngle);
int ArcPointCount(float sweep, int resolution);

} // namespace primitives

} // namespace core
