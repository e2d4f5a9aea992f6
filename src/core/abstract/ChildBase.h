#pragma once

#include "core/node/NodeBase.h"

#include <vector>

namespace core {

class RootContext;

// Base of every node that may be a child of a grouping node.
class ChildBase : public NodeBase {
public:
    explicit ChildBase(RootContext* rootContext);
    ~ChildBase() override;

    void GetTypes(std::vector<int>& types) const override;
    bool IsOfType(int code) const override;
};

} // namespace core
