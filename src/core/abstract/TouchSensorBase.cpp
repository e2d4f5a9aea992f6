#include "core/abstract/TouchSensorBase.h"

#include "core/module/BrowserContext.h"

namespace core {

namespace {

// A NaN component always counts as a change.
template <class T> void SendIfChanged(SF<T>& field, const T& value) {
    if (field.GetValue() == value)
        return;
    field.SetValueAndNotify(value);
}

} // namespace

TouchSensorBase::TouchSensorBase(RootContext* rootContext) : PointingDeviceSensorBase(rootContext) {}

TouchSensorBase::~TouchSensorBase() = default;

void TouchSensorBase::GetTypes(std::vector<int>& types) const {
    PointingDeviceSensorBase::GetTypes(types);
    types.push_back(60);
}

bool TouchSensorBase::IsOfType(int code) const {
    return code == 60 || PointingDeviceSensorBase::IsOfType(code);
}

void TouchSensorBase::_SendHits(const Vec3<float>& hitPoint, const Vec3<float>& hitNormal,
                                const Vec2<float>& hitTexCoord) {
    SendIfChanged(m_hitPoint, hitPoint);
    SendIfChanged(m_hitNormal, hitNormal);
    SendIfChanged(m_hitTexCoord, hitTexCoord);
}

void TouchSensorBase::_SendOver() {
    if (!m_isOver.GetValue())
        m_isOver.SetValueAndNotify(true);
}

void TouchSensorBase::Press(const Vec3<float>& hitPoint, const Vec3<float>& hitNormal,
                            const Vec2<float>& hitTexCoord) {
    if (!m_enabled.GetValue())
        return;
    m_isActive.SetValueAndNotify(true);
    _SendHits(hitPoint, hitNormal, hitTexCoord);
    _SendOver();
}

void TouchSensorBase::Move(const Vec3<float>& hitPoint, const Vec3<float>& hitNormal,
                           const Vec2<float>& hitTexCoord) {
    if (!m_enabled.GetValue())
        return;
    _SendHits(hitPoint, hitNormal, hitTexCoord);
    _SendOver();
}

void TouchSensorBase::Over(const Vec3<float>& hitPoint, const Vec3<float>& hitNormal,
                           const Vec2<float>& hitTexCoord) {
    if (!m_enabled.GetValue())
        return;
    _SendOver();
    _SendHits(hitPoint, hitNormal, hitTexCoord);
}

void TouchSensorBase::PointerOut() {
    if (m_enabled.GetValue() && m_isOver.GetValue())
        m_isOver.SetValueAndNotify(false);
}

void TouchSensorBase::ReleasePointer() {
    if (!m_enabled.GetValue())
        return;
    m_isActive.SetValueAndNotify(false);
    if (!m_isOver.GetValue())
        return;
    BrowserContext* browser = GetBrowserContext();
    m_touchTime.SetValueAndNotify(browser ? browser->GetEventTime() : 0.0);
}

} // namespace core
