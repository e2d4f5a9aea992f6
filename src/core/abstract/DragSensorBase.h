#pragma once

#include "core/abstract/PointingDeviceSensorBase.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"

#include <string>
#include <vector>

namespace core {

class NodeField;
class RootContext;

// Base of the drag sensors: what the picking code reports while the pointer drags.
class DragSensorBase : public PointingDeviceSensorBase {
public:
    explicit DragSensorBase(RootContext* rootContext);
    ~DragSensorBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    virtual void Press2D(const Vec2<float>&) {}
    // The hit point of the press.
    virtual void Press(const Vec3<float>& hitPoint) = 0;
    virtual void Drag2D(const Vec2<float>&) {}
    // Two points of the pointer ray, from the picking.
    virtual void Drag(const Vec3<float>& rayStart, const Vec3<float>& rayEnd) = 0;
    // Hovering over the sensor's geometry, and leaving it: isOver follows while the sensor is enabled.
    virtual void Over();
    virtual void Out();
    // The pointer button was released; named apart from the reference count's Release.
    virtual void ReleasePointer() = 0;
    virtual std::string GetDescription() const { return m_description.GetValue(); }

    SF<bool>& GetAutoOffsetField() { return m_autoOffset; }
    const SF<bool>& GetAutoOffsetField() const { return m_autoOffset; }
    SF<Vec3<float>>& GetTrackPointChangedField() { return m_trackPoint; }
    const SF<Vec3<float>>& GetTrackPointChangedField() const { return m_trackPoint; }

protected:
    // The last step of every drag: the pointer is over the sensor.
    void FinishDrag();

    SF<bool> m_autoOffset;
    SF<Vec3<float>> m_trackPoint;
};

} // namespace core
