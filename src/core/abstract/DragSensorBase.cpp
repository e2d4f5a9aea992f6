#include "core/abstract/DragSensorBase.h"

namespace core {

DragSensorBase::DragSensorBase(RootContext* rootContext)
    : PointingDeviceSensorBase(rootContext), m_autoOffset(true) {}

DragSensorBase::~DragSensorBase() = default;

void DragSensorBase::GetTypes(std::vector<int>& types) const {
    PointingDeviceSensorBase::GetTypes(types);
    types.push_back(11);
}

bool DragSensorBase::IsOfType(int code) const {
    return code == 11 || PointingDeviceSensorBase::IsOfType(code);
}

void DragSensorBase::Over() {
    if (m_enabled.GetValue() && !m_isOver.GetValue())
        m_isOver.SetValueAndNotify(true);
}

void DragSensorBase::Out() {
    if (m_enabled.GetValue() && m_isOver.GetValue())
        m_isOver.SetValueAndNotify(false);
}

void DragSensorBase::FinishDrag() {
    if (!m_isOver.GetValue())
        m_isOver.SetValueAndNotify(true);
}

} // namespace core
