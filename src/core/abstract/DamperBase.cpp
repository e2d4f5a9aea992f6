#include "core/abstract/DamperBase.h"

namespace core {

DamperBase::DamperBase(RootContext* rootContext)
    : FollowerBase(rootContext), m_tau(1.0), m_tolerance(-1.0f) {}

DamperBase::~DamperBase() = default;

void DamperBase::GetTypes(std::vector<int>& types) const {
    FollowerBase::GetTypes(types);
    types.push_back(10);
}

bool DamperBase::IsOfType(int code) const {
    return code == 10 || FollowerBase::IsOfType(code);
}

} // namespace core
