#include "core/abstract/InfoBase.h"

namespace core {

InfoBase::InfoBase(RootContext* rootContext) : ChildBase(rootContext) {}

InfoBase::~InfoBase() = default;

void InfoBase::GetTypes(std::vector<int>& types) const {
    ChildBase::GetTypes(types);
    types.push_back(22);
}

bool InfoBase::IsOfType(int code) const {
    return code == 22 || ChildBase::IsOfType(code);
}

} // namespace core
