#pragma once

#include "core/nodefields/MFGenericNode.h"
#include "core/nodetable/NodeCategories.h"

namespace core {

// An MFNode field restricted to node category N.
template <int N> class MFNodeDataType : public MFGenericNode {
    static_assert(N >= 0 && N <= 47, "node categories are 0 to 47");

public:
    using MFGenericNode::MFGenericNode;

    int GetCategory() const override { return N; }
    bool AcceptsNodeType(int nodeType) const override { return NodeCategoryAccepts(N, nodeType); }
};

} // namespace core
