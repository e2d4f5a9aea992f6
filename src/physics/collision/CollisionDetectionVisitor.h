#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/abstract/ReadVisitorBase.h"
#include "core/math/Matrix4.h"
#include "core/math/Vec3.h"

namespace core {

class Avatar;
class ColliderBase;
class TriangleMesh;
class Registry;

// Walks an avatar's scene and hands every collidable piece of geometry, as vertices in the collider frame
// (the frame of the avatar's offsets) and polygon or triangle index lists, to the collider of the running
// query. Subtrees whose boxes lie out of the collider's reach are skipped; primitives collide as fixed
// coarse approximations whatever their resolution.
class CollisionDetectionVisitor : public ReadVisitorBase {
public:
    explicit CollisionDetectionVisitor(Registry* registry);
    ~CollisionDetectionVisitor() override;

    // One query over the avatar's scene; true when some geometry touched the collider. With
    // fireCollideTime, the Collision node around the last contact reports the time.
    bool Detect(const Avatar& avatar, ColliderBase& collider, bool fireCollideTime);
    // The same over any node, whose coordinates are the collider frame.
    bool DetectIn(const NodeBase& node, ColliderBase& collider);

    using ReadVisitorBase::ConstVisit;
    void ConstVisit(const RootNode& node) override;
    void ConstVisitUnknown(const NodeBase& node) override;

private:
    void _Begin(ColliderBase& collider);
    void _VisitChildren(const NodeBase& node);
    // False when the node's current box lies out of reach.
    bool _BoundsReachable(const NodeBase& node) const;
    void _VisitTransform(const NodeBase& node);
    void _VisitCollision(const NodeBase& node);
    void _VisitGeometry(const NodeBase& node);

    void _Box(const NodeBase& node);
    void _Cone(const NodeBase& node);
    void _Cylinder(const NodeBase& node);
    void _Sphere(const NodeBase& node);
    void _ElevationGrid(const NodeBase& node);
    void _GeoElevationGrid(const NodeBase& node);
    void _ComposedSet(const NodeBase& node);
    void _FaceSet(const NodeBase& node);
    void _Planar(const NodeBase& node);
    void _FlatMesh(const TriangleMesh& mesh, bool solid);
    void _SweptOrSurface(const NodeBase& node, bool twoSided);
    void _TestDrawnTriangles(const NodeBase& node, bool twoSided, bool ccw);

    // Transforms local points into the collider frame (m_points).
    void _Transform(const std::vector<Vec3<float>>& local);
    void _TestPolygons(bool twoSided, bool ccw);
    void _TestTriangles(bool twoSided, bool ccw);
    void _Record(bool contact);

    Registry* m_registry;
    Matrix4<float> m_matrix;
    const NodeBase* m_currentCollision = nullptr;
    const NodeBase* m_hitCollision = nullptr;
    ColliderBase* m_collider = nullptr;
    bool m_hit = false;
    int m_depth = 0;

    // Scratch lists reused by every geometry, so a query allocates once.
    std::vector<Vec3<float>> m_local;
    std::vector<Vec3<float>> m_points;
    std::vector<int32_t> m_indices;

    struct SweptMeshes;
    std::unique_ptr<SweptMeshes> m_swept;
};

} // namespace core
