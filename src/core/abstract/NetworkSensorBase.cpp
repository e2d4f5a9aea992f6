#include "core/abstract/NetworkSensorBase.h"

namespace core {

NetworkSensorBase::NetworkSensorBase(RootContext* rootContext) : SensorBase(rootContext), m_enabled(true) {}

NetworkSensorBase::~NetworkSensorBase() = default;

void NetworkSensorBase::GetTypes(std::vector<int>& types) const {
    SensorBase::GetTypes(types);
    types.push_back(32);
}

bool NetworkSensorBase::IsOfType(int code) const {
    return code == 32 || SensorBase::IsOfType(code);
}

void NetworkSensorBase::SetEnabled(NodeField* value) {
    const auto* incoming = IncomingValue<SF<bool>>(value);
    if (!incoming)
        return;
    m_enabled.SetValueAndNotify(incoming->GetValue());
    if (!incoming->GetValue())
        OnDisabled();
}

} // namespace core
