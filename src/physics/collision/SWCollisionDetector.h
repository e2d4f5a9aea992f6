#pragma once

#include "core/module/CollisionDetectorBase.h"
#include "physics/collision/CollisionDetectionVisitor.h"

namespace core {

class Avatar;
class Registry;

// The collision detector module: sphere and capsule bodies placed in the frame of an avatar's offsets,
// tested against the collidable geometry of the avatar's scene.
class SWCollisionDetector : public CollisionDetectorBase {
public:
    explicit SWCollisionDetector(Registry* registry);

    // A sphere around the frame's origin. On a hit: the nearest point of the geometry, the negated face
    // normal there (not normalised) and the radius minus the distance to that point.
    bool DetectSphere(const Avatar& avatar, float radius, Vec3<float>& closest, Vec3<float>& direction,
                      float& depth, bool fireCollideTime);
    // A capsule of the given total length. On a hit: the unit direction from the capsule into the
    // geometry at its deepest contact and the largest depth (0 for a touch).
    bool DetectCapsule(const Avatar& avatar, const Vec3<float>& centre, const Vec3<float>& axis, float radius,
                       float length, Vec3<float>& direction, float& depth, bool fireCollideTime);

    bool CollideAvatarCapsule(const AvatarBase& avatar, const Vec3<float>& centre, const Vec3<float>& axis,
                              float radius, float length, Vec3<float>& pushDirection, float& pushDistance,
                              int firstTest) override;
    // A sphere around the origin of the scene node's own coordinates: 1 on a hit with the nearest point,
    // the negated face normal and the depth.
    int Collide(NodeBase* scene, float radius, Vec3<float>& push, Vec3<float>& normal, float& distance,
                uint32_t options) override;
    // Stepped capsule sweeps are not offered; nothing is found.
    int CollideCapsule(NodeBase* scene, const Vec3<float>& centre, const Vec3<float>& axis, int steps, int flags,
                       std::vector<float>& distances, float& distance, uint32_t options) override;
    void Reset() override {}

private:
    CollisionDetectionVisitor m_visitor;
};

// Registers the detector's factory under the collision detector kind.
void RegisterCollisionDetector(Registry& registry);

} // namespace core
