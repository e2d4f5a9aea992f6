#include "core/abstract/ShapeBase.h"

namespace core {

ShapeBase::ShapeBase(RootContext* rootContext)
    : ChildBase(rootContext), m_appearance(this), m_geometry(this) {}

ShapeBase::~ShapeBase() = default;

void ShapeBase::GetTypes(std::vector<int>& types) const {
    ChildBase::GetTypes(types);
    types.push_back(51);
}

bool ShapeBase::IsOfType(int code) const {
    return code == 51 || ChildBase::IsOfType(code);
}

} // namespace core
