#include "core/abstract/GeometricPropertyBase.h"

namespace core {

GeometricPropertyBase::GeometricPropertyBase(RootContext* rootContext) : NodeBase(rootContext) {}

GeometricPropertyBase::~GeometricPropertyBase() = default;

void GeometricPropertyBase::GetTypes(std::vector<int>& types) const {
    NodeBase::GetTypes(types);
    types.push_back(18);
}

bool GeometricPropertyBase::IsOfType(int code) const {
    return code == 18 || NodeBase::IsOfType(code);
}

} // namespace core
