#pragma once

#include "core/math/Matrix4.h"
#include "core/math/Vec3.h"

namespace core {

// The shape of a Sound node's hearing: its location and direction and the four ellipsoid extents.
struct SoundShape {
    Vec3<float> location{0, 0, 0};
    Vec3<float> direction{0, 0, 1};
    float minBack = 1;
    float minFront = 1;
    float maxBack = 10;
    float maxFront = 10;
};

// The inner and outer ellipsoids of a Sound node and the gain between them: 1 inside the inner one,
// falling linearly to 0 on the outer one along the ray from the inner centre through the listener.
// Degenerate shapes are mended before any division: negative extents count as 0, a max extent below its
// min counts as the min, a zero direction as +z, and a flat inner ellipsoid as a point.
class SoundEllipsoid {
public:
    explicit SoundEllipsoid(const SoundShape& shape = SoundShape()) { Update(shape); }

    void Update(const SoundShape& shape);
    // The gain (0 to 1) for a listener at the point, given in the Sound node's coordinates; false when
    // the listener is on or outside the outer ellipsoid and the sound is not heard at all.
    bool Gain(const Vec3<float>& listener, float& gain) const;

private:
    SoundShape m_shape;
    Vec3<float> m_innerFocus{0, 0, 0};
    Vec3<float> m_outerFocus{0, 0, 0};
    Vec3<float> m_innerCenterUnit{0, 0, 0};
    Vec3<float> m_outerCenterUnit{0, 0, 0};
    Vec3<float> m_innerCenterOuterUnit{0, 0, 0};
    Matrix4<float> m_toInnerUnit;
    Matrix4<float> m_fromInnerUnit;
    Matrix4<float> m_toOuterUnit;
    Matrix4<float> m_fromOuterUnit;
};

} // namespace core
