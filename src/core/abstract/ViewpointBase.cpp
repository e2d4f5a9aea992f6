#include "core/abstract/ViewpointBase.h"

#include "core/module/SPtr.h"
#include "core/scene/RootContext.h"

namespace core {

ViewpointBase::ViewpointBase(RootContext* rootContext)
    : BindableBase(rootContext), m_jump(true), m_position(Vec3<float>(0, 0, 10)),
      m_retainUserOffsets(rootContext && rootContext->GetNavigationDefault()) {}

ViewpointBase::~ViewpointBase() = default;

void ViewpointBase::GetTypes(std::vector<int>& types) const {
    BindableBase::GetTypes(types);
    types.push_back(64);
}

bool ViewpointBase::IsOfType(int code) const {
    return code == 64 || BindableBase::IsOfType(code);
}

bool ViewpointBase::AddParent(NodeField* field) {
    if (!NodeBase::AddParent(field))
        return false;
    // A script's reference places the viewpoint nowhere.
    if (!IsReferenceLink(field))
        RegisterViewpoint(this);
    return true;
}

bool ViewpointBase::RemoveParent(NodeField* field) {
    // The last unlink may release the last reference; the node must outlive the clean-up below.
    SPtr<NodeBase> self(this);
    bool removed = NodeBase::RemoveParent(field);
    if (!NodeBase::IsReferenceLink(field) && !HasPlacingParent()) {
        if (RootContext* context = GetRootContext(false)) {
            context->UnbindFromLayers(this);
            context->RemoveViewpointFromLayers(this);
        }
    }
    return removed;
}

void ViewpointBase::SetBound(bool bound, bool byRequest) {
    SendBound(bound);
    unboundByRequest = byRequest;
}

} // namespace core
