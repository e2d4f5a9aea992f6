#include "core/abstract/NormalBase.h"

namespace core {

NormalBase::NormalBase(RootContext* rootContext) : GeometricPropertyBase(rootContext) {}

NormalBase::~NormalBase() = default;

void NormalBase::GetTypes(std::vector<int>& types) const {
    GeometricPropertyBase::GetTypes(types);
    types.push_back(34);
}

bool NormalBase::IsOfType(int code) const {
    return code == 34 || GeometricPropertyBase::IsOfType(code);
}

} // namespace core
