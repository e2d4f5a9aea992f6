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

} // namespace core
