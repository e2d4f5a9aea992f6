#include "core/abstract/KeyDeviceSensorBase.h"

namespace core {

KeyDeviceSensorBase::KeyDeviceSensorBase(RootContext* rootContext) : SensorBase(rootContext) {}

KeyDeviceSensorBase::~KeyDeviceSensorBase() = default;

void KeyDeviceSensorBase::GetTypes(std::vector<int>& types) const {
    SensorBase::GetTypes(types);
    types.push_back(24);
}

bool KeyDeviceSensorBase::IsOfType(int code) const {
    return code == 24 || SensorBase::IsOfType(code);
}

} // namespace core
