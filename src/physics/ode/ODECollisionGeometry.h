#pragma once

struct dxSpace;

namespace core {

class NodeBase;
class ODEGeomCache;

// Builds the collision geometry of a Shape's geometry node into the cache, inside the space: boxes and
// spheres as the library's primitives, the other geometry as its closed triangle mesh (CollisionMesh) in
// the node's own coordinates. False when the node yields no geometry.
bool BuildCollisionGeometry(const NodeBase& geometry, dxSpace* space, ODEGeomCache& cache);

} // namespace core
