#include "core/abstract/LayerBase.h"

namespace core {

LayerBase::LayerBase(RootContext* rootContext)
    : NodeBase(rootContext), m_isPickable(true), m_viewport(this) {}

LayerBase::~LayerBase() = default;

void LayerBase::GetTypes(std::vector<int>& types) const {
    NodeBase::GetTypes(types);
    types.push_back(25);
}

bool LayerBase::IsOfType(int code) const {
    return code == 25 || NodeBase::IsOfType(code);
}

} // namespace core
