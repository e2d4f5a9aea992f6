#include "core/abstract/ComposedGeometryBase.h"

namespace core {

ComposedGeometryBase::ComposedGeometryBase(RootContext* rootContext) : GeometryBase(rootContext) {}

ComposedGeometryBase::~ComposedGeometryBase() = default;

void ComposedGeometryBase::GetTypes(std::vector<int>& types) const {
    GeometryBase::GetTypes(types);
    types.push_back(8);
}

bool ComposedGeometryBase::IsOfType(int code) const {
    return code == 8 || GeometryBase::IsOfType(code);
}

} // namespace core
