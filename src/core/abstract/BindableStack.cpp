#include "core/abstract/BindableStack.h"

#include "core/abstract/BindableBase.h"

#include <algorithm>

namespace core {

bool BindableStack::Bind(std::vector<BindableBase*>& stack, BindableBase* node, bool onlyIfNoneBound) {
    if (!stack.empty() && (onlyIfNoneBound || stack.front() == node))
        return false;
    MoveToTop(stack, node);
    return true;
}

void BindableStack::MoveToTop(std::vector<BindableBase*>& stack, BindableBase* node) {
    if (!stack.empty())
        stack.front()->SetBound(false, false);
    std::erase(stack, node);
    stack.insert(stack.begin(), node);
    node->SetBound(true, false);
}

bool BindableStack::Unbind(std::vector<BindableBase*>& stack, BindableBase* node) {
    if (stack.empty())
        return false;
    if (stack.front() != node) {
        std::erase(stack, node);
        return false;
    }
    node->SetBound(false, true);
    std::erase(stack, node);
    if (!stack.empty())
        stack.front()->SetBound(true, false);
    return true;
}

} // namespace core
