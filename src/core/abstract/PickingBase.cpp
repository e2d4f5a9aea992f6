#include "core/abstract/PickingBase.h"

namespace core {

PickingBase::PickingBase(RootContext* rootContext)
    : SensorBase(rootContext), m_objectType(std::string("ALL")), m_pickingGeometry(this), m_pickTarget(this),
      m_pickedGeometry(this), m_intersectionType(std::string("BOUNDS")), m_sortOrder(std::string("CLOSEST")),
      m_enabled(true) {}

PickingBase::~PickingBase() = default;

void PickingBase::GetTypes(std::vector<int>& types) const {
    SensorBase::GetTypes(types);
    types.push_back(41);
}

bool PickingBase::IsOfType(int code) const {
    return code == 41 || SensorBase::IsOfType(code);
}

void PickingBase::SetEnabled(NodeField* value) {
    if (const auto* incoming = IncomingValue<SF<bool>>(value))
        m_enabled.SetValueAndNotify(incoming->GetValue());
}

} // namespace core
