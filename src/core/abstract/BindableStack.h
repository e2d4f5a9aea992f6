#pragma once

#include <vector>

namespace core {

class BindableBase;

// The moves every bindable stack shares; the first element is the top.
class BindableStack {
public:
    // Background rules: refused when onlyIfNoneBound and something is bound, or when the node is the top
    // already; otherwise the old top is told it lost the top and the node moves to the top and is told.
    static bool Bind(std::vector<BindableBase*>& stack, BindableBase* node, bool onlyIfNoneBound);
    // The old top is told it lost the top, the node is taken out of the stack, put on top and told.
    static void MoveToTop(std::vector<BindableBase*>& stack, BindableBase* node);
    // A node below the top leaves silently (false); the top is told and leaves, and the next node is
    // told it is bound (true).
    static bool Unbind(std::vector<BindableBase*>& stack, BindableBase* node);
};

} // namespace core
