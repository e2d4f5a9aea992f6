#include "core/abstract/TextureBase.h"

namespace core {

TextureBase::TextureBase() = default;

TextureBase::~TextureBase() = default;

void TextureBase::GetTypes(std::vector<int>& types) const {
    types.push_back(55);
}

bool TextureBase::IsOfType(int code) const {
    return code == 55;
}

} // namespace core
