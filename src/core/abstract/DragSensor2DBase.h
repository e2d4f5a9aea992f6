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

// Base of the 2D drag sensors: what the picking code reports while the pointer drags.
class DragSensor2DBase : public PointingDeviceSensorBase {
public:
    explicit DragSensor2DBase(RootContext* rootContext);
    ~DragSensor2DBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
    // An enabled sensor registers with the grouping parent; a disabled one stays out of its lists.
    bool AddParent(NodeField* field) override;
    // Disabling a sensor in the middle of a drag ends the drag (isActive FALSE), so it cannot stay
    // active once the release is no longer heard.
    void SetEnabled(NodeField* value) override;
    // A press at a point of the 2D view: in the plane of the last press.
    virtual void Press2D(const Vec2<float>& point);
    // The hit point of the press.
    virtual void Press(const Vec3<float>& hitPoint) = 0;
    virtual void Drag2D(const Vec2<float>&) {}
    // Two points of the pointer ray, from the picking: dragged to where the ray meets the press's plane.
    virtual void Drag(const Vec3<float>& rayStart, const Vec3<float>& rayEnd);
    virtual void Over() {}
    virtual void Out() {}
    // The pointer button was released; named apart from the reference count's Release.
    virtual void ReleasePointer() = 0;
    virtual std::string GetDescription() const { return {}; }

    SF<bool>& GetAutoOffsetField() { return m_autoOffset; }
    const SF<bool>& GetAutoOffsetField() const { return m_autoOffset; }
    SF<Vec2<float>>& GetTrackPointChangedField() { return m_trackPoint; }
    const SF<Vec2<float>>& GetTrackPointChangedField() const { return m_trackPoint; }

    // The point where the ray through two points meets the plane z = planeZ, as (x, y); false when the
    // ray runs parallel to the plane or the point is not finite.
    static bool CutRayAtZ(const Vec3<float>& rayStart, const Vec3<float>& rayEnd, float planeZ,
                          Vec2<float>& point);

protected:
    // The copy's drag state starts idle; a copy that is disabled leaves its parents' sensor lists.
    void ResetClonedDragState(DragSensor2DBase& copy) const;

    SF<bool> m_autoOffset;
    SF<Vec2<float>> m_trackPoint;
    // Where the last drag started; its z is the plane the drag follows.
    Vec3<float> m_press;
};

} // namespace core
