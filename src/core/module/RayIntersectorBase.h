#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/math/Matrix4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/module/ModuleBase.h"

namespace core {

class AvatarBase;
class NodeBase;
struct PickHit;

// Picking for an avatar: pointer events for the pointing-device sensors, and ray queries.
// Screen positions are normalised viewport coordinates with the viewport's aspect ratio.
class RayIntersectorBase : public ModuleBase {
public:
    // One pointer event; true when a sensor took it.
    virtual bool ProcessPointer(float x, float y, float aspect, bool buttonDown, bool moved) = 0;
    virtual bool Pick(float x, float y, float aspect, PickHit& hit) = 0;
    // The segment against a geometry node, in the node's coordinates.
    virtual bool IntersectSegment(const Vec3<float>& from, const Vec3<float>& to, NodeBase* geometry,
                                  Vec3<float>& hitPoint, Vec3<float>& normal) = 0;
    virtual bool ProcessDrop(float x, float y, float aspect, const std::vector<std::string>& files) = 0;
    // The node under a screen position, or null.
    virtual NodeBase* PickObject(float x, float y, float aspect, Vec3<float>& hitPoint, Vec3<float>& normal,
                                 Vec2<float>& texCoord, Matrix4<float>& transform) = 0;
    virtual void Visit(NodeBase* node) = 0;
    // The first node along a ray, or null.
    virtual NodeBase* CastRay(const Vec3<float>& origin, const Vec3<float>& direction,
                              Vec3<float>& hitPoint) = 0;
    virtual void Update() = 0;
    virtual void SetCollisionQuery(int on) = 0;
    virtual void ResetPickState() = 0;
    // Ends every pointing-device sensor the intersector holds active and lets go of their group.
    virtual void ReleasePointingSensors(NodeBase* unused) = 0;
    // A ray from the avatar's eye (its offset placed through the bound viewpoint); the direction is in
    // the camera's frame, or in world coordinates with worldAxes. On a hit, the vector from the eye to
    // the hit point in the frame of the avatar's offsets. An intersector that cannot cast hits nothing.
    virtual bool CastAvatarRay(const AvatarBase& avatar, const Vec3<float>& direction, bool worldAxes,
                               Vec3<float>& hitVector) {
        (void)avatar, (void)direction, (void)worldAxes, (void)hitVector;
        return false;
    }
};

} // namespace core
