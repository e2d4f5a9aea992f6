#include "core/abstract/TextureCoordinateBase.h"

namespace core {

TextureCoordinateBase::TextureCoordinateBase(RootContext* rootContext) : GeometricPropertyBase(rootContext) {}

TextureCoordinateBase::~TextureCoordinateBase() = default;

void TextureCoordinateBase::GetTypes(std::vector<int>& types) const {
    GeometricPropertyBase::GetTypes(types);
    types.push_back(54);
}

bool TextureCoordinateBase::IsOfType(int code) const {
    return code == 54 || GeometricPropertyBase::IsOfType(code);
}

} // namespace core
