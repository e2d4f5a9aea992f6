#include "core/abstract/TextureTransformBase.h"

namespace core {

TextureTransformBase::TextureTransformBase(RootContext* rootContext) : AppearanceChildBase(rootContext) {}

TextureTransformBase::~TextureTransformBase() = default;

void TextureTransformBase::GetTypes(std::vector<int>& types) const {
    AppearanceChildBase::GetTypes(types);
    types.push_back(58);
}

bool TextureTransformBase::IsOfType(int code) const {
    return code == 58 || AppearanceChildBase::IsOfType(code);
}

} // namespace core
