#include "core/abstract/AppearanceChildBase.h"

namespace core {

AppearanceChildBase::AppearanceChildBase(RootContext* rootContext) : NodeBase(rootContext) {}

AppearanceChildBase::~AppearanceChildBase() = default;

void AppearanceChildBase::GetTypes(std::vector<int>& types) const {
    NodeBase::GetTypes(types);
    types.push_back(1);
}

bool AppearanceChildBase::IsOfType(int code) const {
    return code == 1 || NodeBase::IsOfType(code);
}

} // namespace core
