#pragma once

namespace core {

class NodeBase;
class SFGenericNode;
class StackHandler2D;

// Binding on the Background2D stack of a 2D scene owner whose background field follows the top.
class Background2DStack {
public:
    // False when the node is no Background2D (the caller passes it on); otherwise the node is offered
    // to the stack and the field takes it when it became the top, or when it was asked for outright.
    static bool Bind(StackHandler2D& stack, SFGenericNode& field, NodeBase* node, bool onlyIfNoneBound);
    // An unbound top hands the field to the next node, or leaves it empty without an event.
    static void Unbind(StackHandler2D& stack, SFGenericNode& field, NodeBase* node);
};

} // namespace core
