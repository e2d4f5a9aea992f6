#include "core/abstract/VertexAttributeBase.h"

namespace core {

VertexAttributeBase::VertexAttributeBase(RootContext* rootContext) : GeometricPropertyBase(rootContext) {}

VertexAttributeBase::~VertexAttributeBase() = default;

void VertexAttributeBase::GetTypes(std::vector<int>& types) const {
    GeometricPropertyBase::GetTypes(types);
    types.push_back(63);
}

bool VertexAttributeBase::IsOfType(int code) const {
    return code == 63 || GeometricPropertyBase::IsOfType(code);
}

} // namespace core
