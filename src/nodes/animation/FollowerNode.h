#pragma once

#include "core/node/NodeBase.h"
#include "nodes/animation/AnimationNode.h"

namespace core {

class NodeField;
class RootContext;

// The registration every damper and chaser shares: the frame steps the node once it has a parent outside
// a prototype declaration, until the node is destroyed.
template <class T, class Base> class FollowerNode : public AnimationNode<T, Base> {
public:
    explicit FollowerNode(RootContext* rootContext) : AnimationNode<T, Base>(rootContext) {}
    // The routes leave in the most derived destructor, while the value fields live.
    ~FollowerNode() override { this->RemoveFromContext(); }

    bool AddParent(NodeField* field) override {
        if (!NodeBase::AddParent(field))
            return false;
        if (!this->IsInProtoDefinition())
            this->AddToContext();
        return true;
    }
};

} // namespace core
