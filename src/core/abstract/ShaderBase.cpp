#include "core/abstract/ShaderBase.h"

namespace core {

ShaderBase::ShaderBase(RootContext* rootContext) : AppearanceChildBase(rootContext) {}

ShaderBase::~ShaderBase() = default;

void ShaderBase::GetTypes(std::vector<int>& types) const {
    AppearanceChildBase::GetTypes(types);
    types.push_back(50);
}

bool ShaderBase::IsOfType(int code) const {
    return code == 50 || AppearanceChildBase::IsOfType(code);
}

} // namespace core
