/*
 * Answers sphere and capsule queries by running one visitor with a collider made for that query,
 * then copying the contact out of the collider. Avatar queries go through Detect; a bare scene
 * node goes through DetectIn, with its own coordinates as the frame. Results are written only on a
 * hit, so callers must test the return value before reading them. The visitor holds the state of
 * the running query, so queries on one detector must not overlap.
 */
#include "physics/collision/SWCollisionDetector.h"

#include "physics/collision/CapsuleCollider.h"
#include "physics/collision/SphereCollider.h"
#include "runtime/Avatar.h"
#include "services/Registry.h"

namespace core {

SWCollisionDetector::SWCollisionDetector(Registry* registry) : m_visitor(registry) {}

bool SWCollisionDetector::DetectSphere(const Avatar& avatar, float radius, Vec3<float>& closest,
                                       Vec3<float>& direction, float& depth, bool fireCollideTime) {
    SphereCollider sphere;
    sphere.SetRadius(radius);
    if (!m_visitor.Detect(avatar, sphere, fireCollideTime))
        return false;
    closest = sphere.GetContactPoint();
    direction = sphere.GetContactDirection();
    depth = sphere.GetDepth();
    return true;
}

bool SWCollisionDetector::DetectCapsule(const Avatar& avatar, const Vec3<float>& centre, const Vec3<float>& axis,
                                        float radius, float length, Vec3<float>& direction, float& depth,
                                        bool fireCollideTime) {
    CapsuleCollider capsule;
    capsule.SetShape(centre, axis, radius, length);
    if (!m_visitor.Detect(avatar, capsule, fireCollideTime))
        return false;
    direction = capsule.GetContactDirection();
    depth = capsule.GetDepth();
    return true;
}

bool SWCollisionDetector::CollideAvatarCapsule(const AvatarBase& avatar, const Vec3<float>& centre,
                                               const Vec3<float>& axis, float radius, float length,
                                               Vec3<float>& pushDirection, float& pushDistance, int firstTest) {
    const auto* walker = dynamic_cast<const Avatar*>(&avatar);
    // Detect needs a full Avatar, so an avatar of another kind counts as a miss.
    if (!walker)
        return false;
    return DetectCapsule(*walker, centre, axis, radius, length, pushDirection, pushDistance, firstTest != 0);
}

int SWCollisionDetector::Collide(NodeBase* scene, float radius, Vec3<float>& push, Vec3<float>& normal,
                                 float& distance, uint32_t) {
    if (!scene)
        return 0;
    SphereCollider sphere;
    sphere.SetRadius(radius);
    if (!m_visitor.DetectIn(*scene, sphere))
        return 0;
    // push receives the nearest point itself, not a displacement: with radius 2 and nearest point
    // (0, 0, 1.5), push is that point and distance is 0.5.
    push = sphere.GetContactPoint();
    normal = sphere.GetContactDirection();
    distance = sphere.GetDepth();
    return 1;
}

int SWCollisionDetector::CollideCapsule(NodeBase*, const Vec3<float>&, const Vec3<float>&, int, int,
                                        std::vector<float>&, float&, uint32_t) {
    // The output arguments keep whatever the caller put in them.
    return 0;
}

void RegisterCollisionDetector(Registry& registry) {
    registry.RegisterModule(kModuleCollisionDetector,
                            [](Registry* r) -> ModuleBase* { return new SWCollisionDetector(r); });
}

} // namespace core
