#pragma once

#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeCategories.h"

namespace core {

// An SFNode field restricted to node category N.
template <int N> class SFNodeDataType : public SFGenericNode {
    static_assert(N >= 0 && N <= 47, "node categories are 0 to 47");

public:
    using SFGenericNode::SFGenericNode;

    int GetCategory() const override { return N; }
    bool AcceptsNodeType(int nodeType) const override { return NodeCategoryAccepts(N, nodeType); }
};

} // namespace core
