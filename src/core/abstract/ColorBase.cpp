#include "core/abstract/ColorBase.h"

namespace core {

ColorBase::ColorBase(RootContext* rootContext) : GeometricPropertyBase(rootContext) {}

ColorBase::~ColorBase() = default;

void ColorBase::GetTypes(std::vector<int>& types) const {
    GeometricPropertyBase::GetTypes(types);
    types.push_back(7);
}

bool ColorBase::IsOfType(int code) const {
    return code == 7 || GeometricPropertyBase::IsOfType(code);
}

} // namespace core
