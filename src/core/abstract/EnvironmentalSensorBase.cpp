#include "core/abstract/EnvironmentalSensorBase.h"

namespace core {

EnvironmentalSensorBase::EnvironmentalSensorBase(RootContext* rootContext)
    : SensorBase(rootContext), m_enabled(true) {}

EnvironmentalSensorBase::~EnvironmentalSensorBase() = default;

void EnvironmentalSensorBase::GetTypes(std::vector<int>& types) const {
    SensorBase::GetTypes(types);
    types.push_back(13);
}

bool EnvironmentalSensorBase::IsOfType(int code) const {
    return code == 13 || SensorBase::IsOfType(code);
}

void EnvironmentalSensorBase::SetEnabled(NodeField* value) {
    if (const auto* incoming = IncomingValue<SF<bool>>(value))
        m_enabled.SetValueAndNotify(incoming->GetValue());
}

} // namespace core
