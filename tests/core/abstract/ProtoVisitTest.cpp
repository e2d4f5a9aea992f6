#include "core/abstract/ReadVisitorBase.h"
#include "core/proto/Proto.h"
#include "core/proto/ProtoDefinition.h"
#include "core/proto/ProtoTestNodes.h"

#include <gtest/gtest.h>

namespace {

struct Walk : core::ReadVisitorBase {
    void ConstVisitUnknown(const core::NodeBase& node) override { seen.push_back(&node); }
    std::vector<const core::NodeBase*> seen;
};

// A walk that does not handle prototype instances meets the instance's first body node alone.
TEST(ReadVisitorBase, PrototypeInstancesAreSeenThroughToTheirFirstBodyNode) {
    protos_test::World world;
    core::ProtoDefinition* declaration = world.Declare("Pair");
    for (int i = 0; i < 2; ++i)
        declaration->GetBody().NodeInsert(declaration->GetBody().CreateNode(protos_test::kGroup));
    core::Proto* instance = protos_test::World::Make(declaration, world.root->GetChildren());
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->GetBody().GetCount(), 2u);

    Walk walk;
    instance->ConstAccept(walk);
    EXPECT_EQ(walk.seen, std::vector<const core::NodeBase*>{instance->GetBody().GetNode(0)});

    core::Proto* empty = protos_test::World::Make(world.Declare("Empty"), world.root->GetChildren());
    Walk none;
    empty->ConstAccept(none);
    EXPECT_TRUE(none.seen.empty());
}

} // namespace
