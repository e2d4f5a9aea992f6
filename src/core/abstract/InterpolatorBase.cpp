#include "core/abstract/InterpolatorBase.h"

namespace core {

InterpolatorBase::InterpolatorBase(RootContext* rootContext) : ChildBase(rootContext) {}

InterpolatorBase::~InterpolatorBase() = default;

void InterpolatorBase::GetTypes(std::vector<int>& types) const {
    ChildBase::GetTypes(types);
    types.push_back(23);
}

bool InterpolatorBase::IsOfType(int code) const {
    return code == 23 || ChildBase::IsOfType(code);
}

} // namespace core
