#include "core/abstract/DragSensor2DBase.h"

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

} // namespace core
