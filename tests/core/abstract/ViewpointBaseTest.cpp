/*
 * Checks that a viewpoint stays in its scene's list for as long as a parent holds it, and that a
 * request to unbind it is noted together with its time.
 */
#include "AbstractTestNodes.h"

#include "core/abstract/ViewpointBase.h"
#include "core/module/SPtr.h"
#include "core/scene/RootNode.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace core;

using Viewpoint = test::Concrete<ViewpointBase>;

bool Lists(const RootNode& root, const NodeBase* viewpoint) {
    const auto& list = root.GetViewpoints();
    return std::find(list.begin(), list.end(), viewpoint) != list.end();
}

TEST(ViewpointBase, RegistersWithItsSceneAndLeavesWithItsLastParent) {
    Registry registry;
    SPtr<RootNode> root(new RootNode(&registry, nullptr));
    root->SetNavigationDefault(true);
    SPtr<Viewpoint> viewpoint(new Viewpoint(root.Get()));
    EXPECT_TRUE(viewpoint->GetRetainUserOffsetsField().GetValue());
    EXPECT_EQ(viewpoint->GetPositionField().GetValue(), (Vec3<float>{0, 0, 10}));
    std::vector<int> types;
    viewpoint->GetTypes(types);
    EXPECT_EQ(types, (std::vector<int>{33, 3, 64}));

    // Added twice, the viewpoint has two parent links. The first removal leaves one, so it stays
    // listed; the second takes it off the list.
    root->GetChildren().AddNode(viewpoint.Get());
    root->GetChildren().AddNode(viewpoint.Get());
    EXPECT_TRUE(Lists(*root, viewpoint.Get()));
    root->GetChildren().RemoveNode(viewpoint.Get());
    EXPECT_TRUE(Lists(*root, viewpoint.Get()));
    root->GetChildren().RemoveNode(viewpoint.Get());
    EXPECT_FALSE(Lists(*root, viewpoint.Get()));

    registry.SetEventTime(7);
    // The bind time is stamped on unbinding too, and takes the registry's current event time, 7.
    viewpoint->SetBound(false, true);
    EXPECT_TRUE(viewpoint->unboundByRequest);
    EXPECT_DOUBLE_EQ(viewpoint->GetBindTimeField().GetValue(), 7);
}

} // namespace
