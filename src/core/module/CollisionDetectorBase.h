#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"
#include "core/module/ModuleBase.h"

namespace core {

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
};

} // namespace core
