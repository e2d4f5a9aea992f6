#include "core/abstract/BackgroundBase.h"

namespace core {

BackgroundBase::BackgroundBase(RootContext* rootContext) : BindableBase(rootContext) {}

BackgroundBase::~BackgroundBase() = default;

void BackgroundBase::GetTypes(std::vector<int>& types) const {
    BindableBase::GetTypes(types);
    types.push_back(2);
}

bool BackgroundBase::IsOfType(int code) const {
    return code == 2 || BindableBase::IsOfType(code);
}

} // namespace core
