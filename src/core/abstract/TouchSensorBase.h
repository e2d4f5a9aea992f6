#pragma once

#include "core/abstract/PointingDeviceSensorBase.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"

#include <vector>

namespace core {

class NodeField;
class RootContext;

// Base of TouchSensor and GeoTouchSensor: turns what the picking code reports (press, move, hover and
// release over the sensor's sibling geometry) into the touch sensor events.
class TouchSensorBase : public PointingDeviceSensorBase {
public:
    explicit TouchSensorBase(RootContext* rootContext);
    ~TouchSensorBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;

    // Hit point and normal in the sensor's coordinates, and the hit texture coordinate. All four do
    // nothing while the sensor is disabled.
    virtual void Press(const Vec3<float>& hitPoint, const Vec3<float>& hitNormal,
                       const Vec2<float>& hitTexCoord);
    virtual void Move(const Vec3<float>& hitPoint, const Vec3<float>& hitNormal,
                      const Vec2<float>& hitTexCoord);
    virtual void Over(const Vec3<float>& hitPoint, const Vec3<float>& hitNormal,
                      const Vec2<float>& hitTexCoord);
    // The pointer left the sensor's geometry.
    void PointerOut();
    // Named apart from the reference count's Release, which every node has.
    void ReleasePointer();

    SF<Vec3<float>>& GetHitNormalChangedField() { return m_hitNormal; }
    SF<Vec3<float>>& GetHitPointChangedField() { return m_hitPoint; }
    SF<Vec2<float>>& GetHitTexCoordChangedField() { return m_hitTexCoord; }
    SF<double>& GetTouchTimeField() { return m_touchTime; }

protected:
    SF<Vec3<float>> m_hitNormal;
    SF<Vec3<float>> m_hitPoint;
    SF<Vec2<float>> m_hitTexCoord;
    SF<double> m_touchTime;

private:
    void _SendHits(const Vec3<float>& hitPoint, const Vec3<float>& hitNormal, const Vec2<float>& hitTexCoord);
    void _SendOver();
};

} // namespace core
