#include "core/abstract/MaterialBase.h"

namespace core {

MaterialBase::MaterialBase(RootContext* rootContext) : AppearanceChildBase(rootContext) {}

MaterialBase::~MaterialBase() = default;

void MaterialBase::GetTypes(std::vector<int>& types) const {
    AppearanceChildBase::GetTypes(types);
    types.push_back(28);
}

bool MaterialBase::IsOfType(int code) const {
    return code == 28 || AppearanceChildBase::IsOfType(code);
}

} // namespace core
