/*
 * Turns a geometry node into a collision object held by the cache: a primitive where the library
 * has one, otherwise a triangle mesh whose arrays live in the cache as long as the object does.
 */
#include "physics/ode/ODECollisionGeometry.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/Box.h"
#include "nodes/geometry/Sphere.h"
#include "physics/ode/CollisionMeshes.h"
#include "physics/ode/ODECaches.h"

#include <ode/ode.h>

namespace core {

bool BuildCollisionGeometry(const NodeBase& geometry, dxSpace* space, ODEGeomCache& cache) {
    switch (geometry.GetNodeType()) {
    case NodeTypeBox: {
        const Vec3<float> size = static_cast<const Box&>(geometry).size.GetValue();
        cache.SetGeometry(dCreateBox(space, size.x, size.y, size.z));
        return true;
    }
    case NodeTypeSphere:
        cache.SetGeometry(dCreateSphere(space, static_cast<const Sphere&>(geometry).radius.GetValue()));
        return true;
    default:
        break;
    }
    CollisionMesh mesh;
    // On failure the cache keeps the geometry it had.
    if (!mesh.Build(geometry))
        return false;
    // The library reads these arrays in place, so the old mesh must go before they are refilled.
    cache.SetGeometry(nullptr);
    cache.vertices.clear();
    for (const Vec3<float>& p : mesh.points)
        cache.vertices.insert(cache.vertices.end(), {p.x, p.y, p.z});
    cache.indices.assign(mesh.triangles.begin(), mesh.triangles.end());
    cache.meshData = dGeomTriMeshDataCreate();
    // For 8 points and 12 triangles the counts are 8 and 36, indices rather than triangles.
    dGeomTriMeshDataBuildDouble(cache.meshData, cache.vertices.data(), 3 * sizeof(double),
                                static_cast<int>(mesh.points.size()), cache.indices.data(),
                                static_cast<int>(cache.indices.size()), 3 * sizeof(int));
    // Assigned directly, since SetGeometry would destroy the new mesh data.
    cache.geom = dCreateTriMesh(space, cache.meshData, nullptr, nullptr, nullptr);
    cache.ownsGeom = true;
    return true;
}

} // namespace core
