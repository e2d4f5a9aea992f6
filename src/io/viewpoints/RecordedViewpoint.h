#pragma once

#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"

#include <string>

namespace core {

// One camera pose the user recorded, in world coordinates.
struct RecordedViewpoint {
    static constexpr float kDefaultFieldOfView = 0.785398f;
    static constexpr const char* kDefaultDescription = "unnamed viewpoint";

    Vec3<float> position{0, 0, 0};
    Rotation4<float> orientation{0, 0, 1, 0};
    Vec3<float> centerOfRotation{0, 0, 0};
    float fieldOfView = kDefaultFieldOfView;
    std::string description = kDefaultDescription;
};

} // namespace core
