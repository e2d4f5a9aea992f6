#include "core/abstract/StackHandler2D.h"

#include "core/abstract/BindableBase.h"
#include "core/abstract/BindableStack.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

namespace {

BindableBase* AsBackground2D(NodeBase* node) {
    if (!node || node->GetNodeType() != NodeTypeBackground2D)
        return nullptr;
    return dynamic_cast<BindableBase*>(node);
}

} // namespace

StackHandler2D::~StackHandler2D() = default;

bool StackHandler2D::Bind(NodeBase* node, bool onlyIfNoneBound) {
    BindableBase* background = AsBackground2D(node);
    if (!background)
        return false;
    return BindableStack::Bind(m_stack, background, onlyIfNoneBound);
}

bool StackHandler2D::Unbind(NodeBase* node) {
    BindableBase* background = AsBackground2D(node);
    if (!background)
        return false;
    return BindableStack::Unbind(m_stack, background);
}

// The top stays on the stack and stays bound: a newly current scene announces it as bound, never as
// unbound.
void StackHandler2D::NotifyTopUnbound() {
    if (BindableBase* top = GetTop())
        top->SetBound(true, false);
}

} // namespace core
