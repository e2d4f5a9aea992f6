#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"
#include "core/module/ModuleBase.h"

namespace core {

class AvatarBase;
class NodeBase;

// Avatar collision against the scene; the scene argument is a root or any node.
class CollisionDetectorBase : public ModuleBase {
public:
    virtual int Collide(NodeBase* scene, float radius, Vec3<float>& push, Vec3<float>& normal,
                        float& distance, uint32_t options) = 0;
    virtual int CollideCapsule(NodeBase* scene, const Vec3<float>& centre, const Vec3<float>& axis, int steps,
                               int flags, std::vector<float>& distances, float& distance,
                               uint32_t options) = 0;
    virtual void Reset() = 0;
    // The avatar's body as a capsule in the frame of its offsets (centre, unit axis, radius, length).
    // On a collision, the direction and distance by which the body must move back. A detector that
    // cannot test finds nothing.
    virtual bool CollideAvatarCapsule(const AvatarBase& avatar, const Vec3<float>& centre, const Vec3<float>& axis,
                                      float radius, float length, Vec3<float>& pushDirection, float& pushDistance,
                                      int firstTest) {
        (void)avatar, (void)centre, (void)axis, (void)radius, (void)length, (void)pushDirection,
            (void)pushDistance, (void)firstTest;
        return false;
    }
};

} // namespace core
