#pragma once

#include "physics/picking/RayIntersector.h"
#include "runtime/support/RuntimeTestEnv.h"

#include <memory>
#include <string>

namespace picktest {

// A world read from classic X3D text, seen from a viewpoint at (0, 0, 10) looking down -z, with a picking module
// pointed at its scene.
struct PickWorld {
    explicit PickWorld(const std::string& body)
        : env("#X3D V3.0 utf8\nPROFILE Full\nViewpoint { position 0 0 10 }\n" + body, ".x3dv"),
          intersector(new core::picking::RayIntersector(&env.browser.registry)) {
        intersector->SetPointerScene(&env.world->GetRootScene());
        // The eye right at the viewpoint, whatever the start-up navigation did.
        env.Avatar().SetPosition({0, 0, 0});
    }

    core::picking::RayIntersectionVisitor& Visitor() { return intersector->GetVisitor(); }

    // A ray in world coordinates through the whole world, as a pointing pick when pointing is set.
    bool Cast(const core::Vec3<float>& origin, const core::Vec3<float>& direction, bool pointing = true) {
        core::picking::RayIntersectionVisitor& v = Visitor();
        v.matrix.MakeIdentity();
        v.matrix.AppendTranslation(origin.x, origin.y, origin.z);
        v.rayOrigin = {0, 0, 0};
        v.rayDirection = direction;
        v.rayDirection.Normalize();
        v.hitDistanceSq = -1;
        v.hitGeometry = v.hitSensorGroup = v.currentSensorGroup = nullptr;
        v.pointingPick = pointing;
        env.world->UpdateBounds();
        v.Walk(*env.world);
        return v.hitDistanceSq > 0.0f;
    }

    runtimetest::RuntimeTestEnv env;
    core::SPtr<core::picking::RayIntersector> intersector;
};

} // namespace picktest
