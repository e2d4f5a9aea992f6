#include "core/abstract/PickableInterface.h"

namespace core {

PickableInterface::PickableInterface() : m_objectType(std::string("ALL")), m_pickable(true) {}

PickableInterface::~PickableInterface() = default;

void PickableInterface::GetTypes(std::vector<int>& types) const {
    types.push_back(40);
}

bool PickableInterface::IsOfType(int code) const {
    return code == 40;
}

} // namespace core
