#include "core/abstract/ChildBase.h"

namespace core {

ChildBase::ChildBase(RootContext* rootContext) : NodeBase(rootContext) {}

ChildBase::~ChildBase() = default;

void ChildBase::GetTypes(std::vector<int>& types) const {
    NodeBase::GetTypes(types);
    types.push_back(6);
}

bool ChildBase::IsOfType(int code) const {
    return code == 6 || NodeBase::IsOfType(code);
}

} // namespace core
