#pragma once

#include "core/abstract/PointingDeviceSensorBase.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"

#include <string>
#include <vector>

namespace core {

class RootContext;

// Base of the 2D drag sensors: what the picking code reports while the pointer drags.
class DragSensor2DBase : public PointingDeviceSensorBase {
public:
    explicit DragSensor2DBase(RootContext* rootContext);
    ~DragSensor2DBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    virtual void Press2D(const Vec2<float>&) {}
    // The hit point of the press.
    virtual void Press(const Vec3<float>& hitPoint) = 0;
    virtual void Drag2D(const Vec2<float>&) {}
    // Two points of the pointer ray, from the picking.
    virtual void Drag(const Vec3<float>& rayStart, const Vec3<float>& rayEnd) = 0;
    virtual void Over() {}
    virtual void Out() {}
    // The pointer button was released; named apart from the reference count's Release.
    virtual void ReleasePointer() = 0;
    virtual std::string GetDescription() const { return {}; }

    SF<bool>& GetAutoOffsetField() { return m_autoOffset; }
    const SF<bool>& GetAutoOffsetField() const { return m_autoOffset; }
    SF<Vec2<float>>& GetTrackPointChangedField() { return m_trackPoint; }
    const SF<Vec2<float>>& GetTrackPointChangedField() const { return m_trackPoint; }

protected:
    SF<bool> m_autoOffset;
    SF<Vec2<float>> m_trackPoint;
};

} // namespace core
