#pragma once

struct dxSpace;

namespace core {

class NodeBase;
class ODEGeomCache;
class Registry;

// Builds the collision geometry of a Shape's geometry node into the cache, inside the space: boxes and
// spheres as the library's primitives, the other solid geometry as a triangle mesh in the node's own
// coordinates. False when the node yields no geometry.
bool BuildCollisionGeometry(const NodeBase& geometry, dxSpace* space, ODEGeomCache& cache, Registry* registry);

} // namespace core
