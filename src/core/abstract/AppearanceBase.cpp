#include "core/abstract/AppearanceBase.h"

namespace core {

AppearanceBase::AppearanceBase(RootContext* rootContext) : NodeBase(rootContext) {}

AppearanceBase::~AppearanceBase() = default;

void AppearanceBase::GetTypes(std::vector<int>& types) const {
    NodeBase::GetTypes(types);
    types.push_back(0);
}

bool AppearanceBase::IsOfType(int code) const {
    return code == 0 || NodeBase::IsOfType(code);
}

} // namespace core
