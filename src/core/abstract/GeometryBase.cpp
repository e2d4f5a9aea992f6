#include "core/abstract/GeometryBase.h"

namespace core {

GeometryBase::GeometryBase(RootContext* rootContext) : NodeBase(rootContext) {}

GeometryBase::~GeometryBase() = default;

void GeometryBase::GetTypes(std::vector<int>& types) const {
    NodeBase::GetTypes(types);
    types.push_back(19);
}

bool GeometryBase::IsOfType(int code) const {
    return code == 19 || NodeBase::IsOfType(code);
}

} // namespace core
