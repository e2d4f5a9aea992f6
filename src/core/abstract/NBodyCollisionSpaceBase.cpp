#include "core/abstract/NBodyCollisionSpaceBase.h"

namespace core {

NBodyCollisionSpaceBase::NBodyCollisionSpaceBase(RootContext* rootContext)
    : NodeBase(rootContext), BoundedInterface(), m_enabled(true) {}

NBodyCollisionSpaceBase::~NBodyCollisionSpaceBase() = default;

void NBodyCollisionSpaceBase::GetTypes(std::vector<int>& types) const {
    BoundedInterface::GetTypes(types);
    NodeBase::GetTypes(types);
    types.push_back(31);
}

bool NBodyCollisionSpaceBase::IsOfType(int code) const {
    return code == 31 || BoundedInterface::IsOfType(code) || NodeBase::IsOfType(code);
}

} // namespace core
