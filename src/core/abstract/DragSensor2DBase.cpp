#include "core/abstract/DragSensor2DBase.h"

#include "core/abstract/IncomingValue.h"

#include <cmath>

namespace core {

DragSensor2DBase::DragSensor2DBase(RootContext* rootContext)
    : PointingDeviceSensorBase(rootContext), m_autoOffset(true) {}

DragSensor2DBase::~DragSensor2DBase() = default;

void DragSensor2DBase::GetTypes(std::vector<int>& types) const {
    PointingDeviceSensorBase::GetTypes(types);
    types.push_back(12);
}

bool DragSensor2DBase::IsOfType(int code) const {
    return code == 12 || PointingDeviceSensorBase::IsOfType(code);
}

bool DragSensor2DBase::AddParent(NodeField* field) {
    if (!NodeBase::AddParent(field))
        return false;
    if (!field->GetOwnerNode())
        return false;
    if (m_enabled.GetValue())
        RegisterWithParentGroup(field);
    return true;
}

void DragSensor2DBase::Press2D(const Vec2<float>& point) {
    Press(Vec3<float>(point.x, point.y, m_press.z));
}

void DragSensor2DBase::Drag(const Vec3<float>& rayStart, const Vec3<float>& rayEnd) {
    if (!m_enabled.GetValue())
        return;
    Vec2<float> point;
    if (CutRayAtZ(rayStart, rayEnd, m_press.z, point))
        Drag2D(point);
}

void DragSensor2DBase::SetEnabled(NodeField* value) {
    const auto* incoming = IncomingValue<SF<bool>>(value);
    const bool endsDrag = incoming && !incoming->GetValue() && m_enabled.GetValue() && m_isActive.GetValue();
    PointingDeviceSensorBase::SetEnabled(value);
    // The base ends the activity of a disabled sensor already; this covers only what it left running.
    if (endsDrag && m_isActive.GetValue())
        m_isActive.SetValueAndNotify(false);
}

bool DragSensor2DBase::CutRayAtZ(const Vec3<float>& rayStart, const Vec3<float>& rayEnd, float planeZ,
                                 Vec2<float>& point) {
    const Vec3<float> direction = rayEnd - rayStart;
    if (direction.z == 0.0f)
        return false;
    const float t = (planeZ - rayStart.z) / direction.z;
    const Vec2<float> cut(rayStart.x + t * direction.x, rayStart.y + t * direction.y);
    if (!std::isfinite(cut.x) || !std::isfinite(cut.y))
        return false;
    point = cut;
    return true;
}

void DragSensor2DBase::ResetClonedDragState(DragSensor2DBase& copy) const {
    if (copy.m_isActive.GetValue())
        copy.m_isActive.SetValueAndNotify(false);
    if (!copy.m_enabled.GetValue())
        RemoveSensorFromParents(&copy);
}

} // namespace core
