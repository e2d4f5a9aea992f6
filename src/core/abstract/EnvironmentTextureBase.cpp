#include "core/abstract/EnvironmentTextureBase.h"

namespace core {

EnvironmentTextureBase::EnvironmentTextureBase() = default;

EnvironmentTextureBase::~EnvironmentTextureBase() = default;

void EnvironmentTextureBase::GetTypes(std::vector<int>& types) const {
    TextureBase::GetTypes(types);
    types.push_back(14);
}

bool EnvironmentTextureBase::IsOfType(int code) const {
    return code == 14 || TextureBase::IsOfType(code);
}

} // namespace core
