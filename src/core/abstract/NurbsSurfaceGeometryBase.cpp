#include "core/abstract/NurbsSurfaceGeometryBase.h"

namespace core {

NurbsSurfaceGeometryBase::NurbsSurfaceGeometryBase(RootContext* rootContext)
    : ParametricGeometryBase(rootContext) {}

NurbsSurfaceGeometryBase::~NurbsSurfaceGeometryBase() = default;

void NurbsSurfaceGeometryBase::GetTypes(std::vector<int>& types) const {
    ParametricGeometryBase::GetTypes(types);
    types.push_back(36);
}

bool NurbsSurfaceGeometryBase::IsOfType(int code) const {
    return code == 36 || ParametricGeometryBase::IsOfType(code);
}

} // namespace core
