#pragma once

#include <vector>

namespace core {

class BindableBase;
class NodeBase;

// The Background2D stack of a 2D layer owner; the first element is the top, the bound node.
class StackHandler2D {
public:
    StackHandler2D() = default;
    StackHandler2D(const StackHandler2D&) = delete;
    StackHandler2D& operator=(const StackHandler2D&) = delete;
    ~StackHandler2D();

    // Background rules; only Background2D nodes (type 8) are taken.
    bool Bind(NodeBase* node, bool onlyIfNoneBound);
    bool Unbind(NodeBase* node);
    // Called when a scene is made current, after the 3D tops were announced.
    void NotifyTopUnbound();

    const std::vector<BindableBase*>& GetStack() const { return m_stack; }
    BindableBase* GetTop() const { return m_stack.empty() ? nullptr : m_stack.front(); }

private:
    std::vector<BindableBase*> m_stack;
};

} // namespace core
