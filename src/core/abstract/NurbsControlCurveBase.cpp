#include "core/abstract/NurbsControlCurveBase.h"

namespace core {

NurbsControlCurveBase::NurbsControlCurveBase(RootContext* rootContext) : NodeBase(rootContext) {}

NurbsControlCurveBase::~NurbsControlCurveBase() = default;

void NurbsControlCurveBase::GetTypes(std::vector<int>& types) const {
    NodeBase::GetTypes(types);
    types.push_back(35);
}

bool NurbsControlCurveBase::IsOfType(int code) const {
    return code == 35 || NodeBase::IsOfType(code);
}

} // namespace core
