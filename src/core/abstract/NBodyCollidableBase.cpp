#include "core/abstract/NBodyCollidableBase.h"

namespace core {

NBodyCollidableBase::NBodyCollidableBase(RootContext* rootContext)
    : ChildBase(rootContext), BoundedInterface(), m_enabled(true) {}

NBodyCollidableBase::~NBodyCollidableBase() = default;

void NBodyCollidableBase::GetTypes(std::vector<int>& types) const {
    BoundedInterface::GetTypes(types);
    ChildBase::GetTypes(types);
    types.push_back(30);
}

bool NBodyCollidableBase::IsOfType(int code) const {
    return code == 30 || BoundedInterface::IsOfType(code) || ChildBase::IsOfType(code);
}

} // namespace core
