#include "core/abstract/TriggerBase.h"

namespace core {

TriggerBase::TriggerBase(RootContext* rootContext) : ChildBase(rootContext) {}

TriggerBase::~TriggerBase() = default;

void TriggerBase::GetTypes(std::vector<int>& types) const {
    ChildBase::GetTypes(types);
    types.push_back(61);
}

bool TriggerBase::IsOfType(int code) const {
    return code == 61 || ChildBase::IsOfType(code);
}

} // namespace core
