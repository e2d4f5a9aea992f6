#include "physics/ode/ODECollisionGeometry.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/Box.h"
#include "nodes/geometry/Sphere.h"
#include "physics/collision/ColliderBase.h"
#include "physics/collision/CollisionDetectionVisitor.h"
#include "physics/ode/ODECaches.h"

#include <ode/ode.h>

namespace core {

namespace {

// A collider that keeps every face it is handed as counter-clockwise triangles: the collision walk's
// reading of the geometry nodes, turned into a mesh.
class TriangleRecorder : public ColliderBase {
public:
    std::vector<Vec3<float>> points;
    std::vector<int> triangles;

    void Reset() override {}
    bool IntersectsBounds(const Vec3<float>&, const Vec3<float>&, const Matrix4<float>&) const override {
        return true;
    }
    bool CollidePolygons(const std::vector<Vec3<float>>& list, const std::vector<int32_t>& indices, bool,
                         bool ccw) override {
        const int base = _Append(list);
        size_t start = 0;
        while (start < indices.size()) {
            size_t end = start;
            while (end < indices.size() && indices[end] >= 0)
                ++end;
            for (size_t c = start + 2; c < end; ++c)
                _Add(base, indices[start], indices[c - 1], indices[c], ccw);
            start = end + 1;
        }
        return false;
    }
    bool CollideTriangles(const std::vector<Vec3<float>>& list, const std::vector<int32_t>& indices, bool,
                          bool ccw) override {
        const int base = _Append(list);
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
            _Add(base, indices[i], indices[i + 1], indices[i + 2], ccw);
        return false;
    }
    bool CollideTriangleMesh(const std::vector<Vec3<float>>& list, const std::vector<uint16_t>& indices, bool,
                             bool ccw) override {
        const int base = _Append(list);
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
            _Add(base, indices[i], indices[i + 1], indices[i + 2], ccw);
        return false;
    }
    Vec3<float> GetContactPoint() const override { return {}; }
    Vec3<float> GetContactDirection() const override { return {}; }
    float GetDepth() const override { return 0.0f; }

private:
    int _Append(const std::vector<Vec3<float>>& list) {
        const int base = static_cast<int>(points.size());
        points.insert(points.end(), list.begin(), list.end());
        return base;
    }
    void _Add(int base, int a, int b, int c, bool ccw) {
        if (ccw)
            triangles.insert(triangles.end(), {base + a, base + b, base + c});
        else
            triangles.insert(triangles.end(), {base + a, base + c, base + b});
    }
};

} // namespace

bool BuildCollisionGeometry(const NodeBase& geometry, dxSpace* space, ODEGeomCache& cache, Registry* registry) {
    switch (geometry.GetNodeType()) {
    case NodeTypeBox: {
        const Vec3<float> size = static_cast<const Box&>(geometry).size.GetValue();
        cache.SetGeometry(dCreateBox(space, size.x, size.y, size.z));
        return true;
    }
    case NodeTypeSphere:
        cache.SetGeometry(dCreateSphere(space, static_cast<const Sphere&>(geometry).radius.GetValue()));
        return true;
    case NodeTypeRectangle2D:
    case NodeTypeCircle2D:
    case NodeTypeTriangleSet2D:
        return false;
    default:
        break;
    }
    TriangleRecorder recorder;
    CollisionDetectionVisitor reader(registry);
    reader.DetectIn(geometry, recorder);
    if (recorder.triangles.empty())
        return false;
    cache.SetGeometry(nullptr);
    cache.vertices.clear();
    for (const Vec3<float>& p : recorder.points)
        cache.vertices.insert(cache.vertices.end(), {p.x, p.y, p.z});
    cache.indices = recorder.triangles;
    cache.meshData = dGeomTriMeshDataCreate();
    dGeomTriMeshDataBuildDouble(cache.meshData, cache.vertices.data(), 3 * sizeof(double),
                                static_cast<int>(recorder.points.size()), cache.indices.data(),
                                static_cast<int>(cache.indices.size()), 3 * sizeof(int));
    cache.geom = dCreateTriMesh(space, cache.meshData, nullptr, nullptr, nullptr);
    cache.ownsGeom = true;
    return true;
}

} // namespace core
