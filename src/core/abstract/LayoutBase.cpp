#include "core/abstract/LayoutBase.h"

namespace core {

LayoutBase::LayoutBase(RootContext* rootContext) : ChildBase(rootContext) {}

LayoutBase::~LayoutBase() = default;

void LayoutBase::GetTypes(std::vector<int>& types) const {
    ChildBase::GetTypes(types);
    types.push_back(26);
}

bool LayoutBase::IsOfType(int code) const {
    return code == 26 || ChildBase::IsOfType(code);
}

} // namespace core
