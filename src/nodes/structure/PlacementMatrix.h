#pragma once

#include "core/math/Matrix4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"

namespace core {

// The local matrix of the nodes that place their children like a Transform (Transform, CADPart).
class PlacementMatrix {
public:
    static Matrix4<float> Build(const Vec3<float>& translation, const Vec3<float>& center,
                                const Rotation4<float>& rotation, const Vec3<float>& scale,
                                const Rotation4<float>& scaleOrientation);
};

} // namespace core
