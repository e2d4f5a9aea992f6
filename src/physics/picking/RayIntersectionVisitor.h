#pragma once

#include "core/math/Matrix4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/module/SPtr.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace core {

class Avatar;
class NavigationInfoBase;
class NodeBase;
class Registry;
class SceneBase;
class ViewpointBase;

namespace picking {

struct SurfaceHits;
struct SurfaceHit;
class PickMeshSource;
class RayIntersectionVisitor2D;

// Casts one ray through a scene and keeps the nearest hit: the geometry, the point, normal and texture
// coordinate in the geometry's coordinates, the matrix from camera space to those coordinates, and the
// innermost grouping node whose pointing-device sensors apply, with the matrix into its coordinates.
//
// The ray lives in camera space with a unit direction; `matrix` carries camera space into the coordinates
// of the node being visited, so every transform on the way down appends its inverse. Distances stay
// squared: a hit at ray parameter t counts t^2, the same in every frame the ray is carried into.
class RayIntersectionVisitor {
public:
    explicit RayIntersectionVisitor(Registry* registry);
    ~RayIntersectionVisitor();
    RayIntersectionVisitor(const RayIntersectionVisitor&) = delete;
    RayIntersectionVisitor& operator=(const RayIntersectionVisitor&) = delete;

    // A pick through the point (x, y) of the scene's viewport (-1 to 1, y up) whose width over height is
    // aspect. A hit exists when hitDistanceSq > 0 afterwards.
    void Pick(SceneBase* scene, float x, float y, float aspect);
    // Sets the camera ray for (x, y) from the scene's bound viewpoint, without walking.
    void SetUpRay(SceneBase* scene, float x, float y, float aspect);
    // Camera-space direction through (x, y) for a vertical field of view, not normalised.
    static Vec3<float> GetRayDirection(float x, float y, float fieldOfView, float aspect);
    // Appends the camera-to-world transform of the avatar seen through the viewpoint: the camera placed on
    // the navigation info's Avatar node (its camera offset and orientation and the head's turn), then
    // the avatar, then the viewpoint. Any of them may be null.
    void SetCameraMatrix(const Avatar* avatar, const ViewpointBase* viewpoint,
                         const NavigationInfoBase* navigationInfo = nullptr);
    // Walks a subtree with the current ray and matrix.
    void Walk(NodeBase& node);

    // The bounds test of a box given in the visited node's coordinates.
    bool HitsBounds(const Vec3<float>& center, const Vec3<float>& size) const;
    // Whether the current sensor group lists a touch sensor.
    bool HasTouchSensor() const;
    // hitPoint into the coordinates of hitSensorGroup; hitMatrix holds its inverse afterwards.
    void HitPointToSensorSpace();
    // A candidate at squared distance distanceSq against the nearest hit and the clip limits.
    bool Accepts(float distanceSq) const;
    // Forgets the meshes kept for picking.
    void ClearMeshes();

    Vec3<float> rayDirection;
    Vec3<float> rayOrigin;
    Matrix4<float> matrix;
    // When set, every structure node on the way down is on it; the list is copied at each recorded hit.
    std::vector<NodeBase*>* pathList = nullptr;
    std::vector<NodeBase*> hitPath;
    NodeBase* currentSensorGroup = nullptr;
    NodeBase* hitSensorGroup = nullptr;
    Matrix4<float> sensorGroupMatrix;
    NodeBase* hitGeometry = nullptr;
    NodeBase* hitAppearance = nullptr;
    Vec3<float> hitPoint;
    Matrix4<float> hitMatrix;
    Vec3<float> hitNormal;
    Vec2<float> hitTexCoord;
    float hitDistanceSq = 0;
    float nearLimitSq = -1;
    float farLimitSq = -1;
    // Pointer events and drops, as against ray casts.
    bool pointingPick = false;
    // Casts for the avatar's collision and gravity: Collision nodes answer differently.
    bool collisionMode = false;
    // Every surface counts from both sides, whatever solid says: a segment test against a bounding
    // geometry must meet its walls from inside as well.
    bool bothSides = false;
    SPtr<NodeBase> activeGroup;
    SPtr<NodeBase> overGroup;
    SceneBase* scene = nullptr;
    Registry* registry = nullptr;
    // The 2D partner, which picks on into the composite textures of a hit Shape's appearance.
    RayIntersectionVisitor2D* visitor2D = nullptr;

private:
    struct CachedMesh;

    void _GroupWalk(NodeBase& group, const std::vector<SPtr<NodeBase>>& children, NodeBase* proxy = nullptr,
                    bool clipPlanes = true);
    // Every child, on the path; the sensor group of the walk is kept, whatever the node lists.
    void _PlainWalk(NodeBase& node, const std::vector<SPtr<NodeBase>>& children);
    void _WalkChildren(const std::vector<SPtr<NodeBase>>& children);
    bool _BoundsMissed(const NodeBase& node) const;
    bool _ApplyClipPlanes(const std::vector<SPtr<NodeBase>>& children);
    void _WalkTransform(NodeBase& node);
    void _WalkForm(NodeBase& node);
    void _WalkTransform2D(NodeBase& node);
    void _WalkShape(NodeBase& shape);
    void _WalkGeometry(NodeBase& geometry);
    void _LocalRay(Vec3<float>& o, Vec3<float>& d) const;
    // A node's solid flag as the tests take it.
    bool _OneSided(bool solid) const { return solid && !bothSides; }
    void _OfferAll(NodeBase& geometry, const SurfaceHits& hits, bool withTexCoord);
    void _Record(NodeBase& geometry);
    void _IntersectMesh(NodeBase& geometry);
    // A ray straight down onto an ElevationGrid reads the one cell under its origin; false for any other
    // ray, which tests every cell.
    bool _IntersectGridStraightDown(NodeBase& geometry);
    PickMeshSource& _MeshSourceOf(NodeBase& geometry);

    std::unordered_map<const NodeBase*, std::unique_ptr<CachedMesh>> m_meshes;
    int m_depth = 0;
};

} // namespace picking
} // namespace core
