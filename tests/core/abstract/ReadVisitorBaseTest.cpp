#include "AbstractTestNodes.h"

#include "core/abstract/ReadVisitorBase.h"
#include "core/abstract/VisitDispatch.h"

#include <gtest/gtest.h>

namespace {

using namespace core;

// A node class without a visit of its own: it is visited through the generic one.
struct Leaf : test::Concrete<NodeBase> {
    using Concrete::Concrete;
    void ConstAccept(ReadVisitorBase& visitor) const override { DispatchConstVisit(*this, visitor); }
    std::vector<const Leaf*> children;
};

// Reports every node it does not handle, and walks children from inside a visit.
struct Walk : ReadVisitorBase {
    void ConstVisitUnknown(const NodeBase& node) override {
        unknown.push_back(&node);
        if (depth > 0)
            return;
        ++depth;
        for (const Leaf* child : static_cast<const Leaf&>(node).children)
            child->ConstAccept(*this);
        --depth;
        visitedAfterChildren.push_back(GetVisitedNode());
    }
    int depth = 0;
    std::vector<const NodeBase*> unknown;
    std::vector<const NodeBase*> visitedAfterChildren;
};

TEST(ReadVisitorBase, UnhandledNodesEndInTheUnknownHandlerAndVisitsNest) {
    test::TestContext context;
    Leaf root(&context);
    Leaf child(&context);
    root.children = {&child, &root};
    Walk walk;
    root.ConstAccept(walk);
    // The root is visited again from inside its own visit: read visits nest.
    ASSERT_EQ(walk.unknown.size(), 3u);
    EXPECT_EQ(walk.unknown[0], &root);
    EXPECT_EQ(walk.unknown[1], &child);
    EXPECT_EQ(walk.unknown[2], &root);
    EXPECT_EQ(walk.visitedAfterChildren.back(), &root);
    EXPECT_EQ(walk.GetVisitedNode(), nullptr);
    EXPECT_EQ(root.GetReadVisitCount(), 0);
}

TEST(ReadVisitorBase, NoReadVisitDuringAModifyingVisit) {
    test::TestContext context;
    Leaf node(&context);
    Walk walk;
    VisitableBase::ModifyingVisitGuard modifying(node);
    node.ConstAccept(walk);
    EXPECT_TRUE(walk.unknown.empty());
}

} // namespace
