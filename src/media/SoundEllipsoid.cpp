/*
 * Works out how loud a sound is at a point between two ellipsoids that share the sound's location
 * as a focus. Update mends the shape and prepares the foci, centres and unit-sphere maps; Gain
 * only reads them, so a changed shape needs another Update first.
 */
#include "media/SoundEllipsoid.h"

#include "core/math/Rotation4.h"

#include <algorithm>
#include <cmath>

namespace core {

namespace {

// The smallest extent an axis of an ellipsoid keeps, so that its unit map stays invertible.
constexpr float kSoundLeastExtent = 1e-4f;

// The half axes follow from the location being a focus: back 2 and front 8 give a long half axis
// of 5 and a short one of 4. The scale stands between a turn and its opposite so that it acts
// along the sound's direction.
void SoundUnitMaps(const Rotation4<float>& turn, float back, float front, Matrix4<float>& to, Matrix4<float>& from) {
    const float b = std::max(std::sqrt(back * front), kSoundLeastExtent);
    const float a = std::max((back + front) / 2, kSoundLeastExtent);
    to = Matrix4<float>::Identity();
    to.AppendRotation(turn.x, turn.y, turn.z, turn.angle);
    to.AppendScale(1 / b, 1 / b, 1 / a);
    to.AppendRotation(turn.x, turn.y, turn.z, -turn.angle);
    from = to;
    from.Invert();
}

Vec3<float> SoundPoint(const Matrix4<float>& m, Vec3<float> p) {
    m.TransformPoint(p);
    return p;
}

Vec3<float> SoundUnit(Vec3<float> v) {
    const float length = v.Length();
    return length > 0 ? v * (1 / length) : Vec3<float>(0, 0, 0);
}

} // namespace

void SoundEllipsoid::Update(const SoundShape& shape) {
    m_shape = shape;
    SoundShape& s = m_shape;
    s.minBack = std::max(s.minBack, 0.0f);
    s.minFront = std::max(s.minFront, 0.0f);
    // The minimums are mended first because the maximums are raised to them.
    s.maxBack = std::max(s.maxBack, s.minBack);
    s.maxFront = std::max(s.maxFront, s.minFront);
    Vec3<float> d = SoundUnit(s.direction);
    if (d.Length() == 0)
        d = Vec3<float>(0, 0, 1);
    s.direction = d;
    Rotation4<float> turn;
    Rotation4<float>::FromVectors(turn, Vec3<float>(0, 0, 1), d);

    // The other focus lies front minus back along the direction, and the centre halfway to it.
    m_innerFocus = s.location + d * (s.minFront - s.minBack);
    m_outerFocus = s.location + d * (s.maxFront - s.maxBack);
    const Vec3<float> innerCenter = s.location + d * ((s.minFront - s.minBack) / 2);
    const Vec3<float> outerCenter = s.location + d * ((s.maxFront - s.maxBack) / 2);
    SoundUnitMaps(turn, s.minBack, s.minFront, m_toInnerUnit, m_fromInnerUnit);
    SoundUnitMaps(turn, s.maxBack, s.maxFront, m_toOuterUnit, m_fromOuterUnit);
    // The maps do not move the centre to the origin, so its mapped place is kept.
    m_innerCenterUnit = SoundPoint(m_toInnerUnit, innerCenter);
    m_outerCenterUnit = SoundPoint(m_toOuterUnit, outerCenter);
    m_innerCenterOuterUnit = SoundPoint(m_toOuterUnit, innerCenter);
}

bool SoundEllipsoid::Gain(const Vec3<float>& p, float& gain) const {
    const SoundShape& s = m_shape;
    const float d0 = (p - s.location).Length();
    // A point is inside when its distances to the two foci add up to less than the long axis. The
    // negated test also turns away NaN.
    if (!(s.maxBack + s.maxFront > d0 + (p - m_outerFocus).Length()))
        return false;
    if (s.minBack + s.minFront > d0 + (p - m_innerFocus).Length()) {
        gain = 1;
        return true;
    }
    const Vec3<float> inner = SoundPoint(m_toInnerUnit, p);
    // In unit space the ellipsoid is a sphere, so the surface point is one unit from the centre
    // towards the listener, mapped back.
    const Vec3<float> onInner = SoundPoint(m_fromInnerUnit, m_innerCenterUnit + SoundUnit(inner - m_innerCenterUnit));
    const Vec3<float> outer = SoundPoint(m_toOuterUnit, p);
    Vec3<float> u = outer - m_outerCenterUnit;
    // Reversed when it points against the direction from the inner centre to the listener.
    if (u.Dot(outer - m_innerCenterOuterUnit) < 0)
        u = u * -1.0f;
    const Vec3<float> onOuter = SoundPoint(m_fromOuterUnit, m_outerCenterUnit + SoundUnit(u));
    const float span = (onOuter - onInner).Length();
    // With extents of 1 and 10 and a listener 4 away, the surface points are at 1 and 10, and the
    // gain is 1 - 3/9, about 0.67.
    gain = span > 0 ? 1 - (p - onInner).Length() / span : 1;
    if (!(gain >= 0))
        gain = 0;
    gain = std::min(gain, 1.0f);
    return true;
}

} // namespace core
