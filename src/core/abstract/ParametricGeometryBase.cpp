#include "core/abstract/ParametricGeometryBase.h"

namespace core {

ParametricGeometryBase::ParametricGeometryBase(RootContext* rootContext) : GeometryBase(rootContext) {}

ParametricGeometryBase::~ParametricGeometryBase() = default;

void ParametricGeometryBase::GetTypes(std::vector<int>& types) const {
    GeometryBase::GetTypes(types);
    types.push_back(37);
}

bool ParametricGeometryBase::IsOfType(int code) const {
    return code == 37 || GeometryBase::IsOfType(code);
}

} // namespace core
