/*
 * Builds metadata and WorldInfo nodes in a test environment, sends them field values as events and
 * checks what the fields accept, what they refuse and which events go out. Values travel from a
 * separate field object through env.Set into the node, and an EventLog records the resulting
 * sends. The WorldInfo test builds its own RootNode, because it checks which node that scene keeps
 * as its registered world information.
 */
#include "StructureTestEnv.h"

#include "core/abstract/EventLog.h"
#include "core/fields/MF.h"
#include "core/fields/MFString.h"
#include "core/fields/MFURL.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootNode.h"
#include "nodes/structure/MetadataInteger.h"
#include "nodes/structure/MetadataSet.h"
#include "nodes/structure/MetadataString.h"
#include "nodes/structure/Transform.h"
#include "nodes/structure/WorldInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace core;
using namespace core::structure_test;

namespace {

TEST(MetadataTest, ValuesArriveAsSent) {
    StructureTestEnv env;
    SPtr<MetadataInteger> integers = env.Make<MetadataInteger>("MetadataInteger");
    test::EventLog log;
    log.Watch(integers->value, "value");
    log.Watch(integers->GetNameField(), "name");
    MF<int32_t> numbers;
    numbers.GetValue() = {1, 2, 3};
    env.Set(*integers, "value", numbers);
    EXPECT_EQ(integers->value.GetValue(), (std::vector<int32_t>{1, 2, 3}));
    // Only the value field was sent to, so the watched name field stays silent. Take also empties
    // the log, so the next check sees later events only.
    EXPECT_EQ(log.Take(), std::vector<std::string>{"value"});
    // A value of another type changes nothing and sends nothing.
    MF<float> floats;
    floats.GetValue() = {4.0f};
    env.Set(*integers, "value", floats);
    EXPECT_EQ(integers->value.GetValue().size(), 3u);
    EXPECT_TRUE(log.Take().empty());

    SPtr<MetadataString> strings = env.Make<MetadataString>("MetadataString");
    EXPECT_TRUE(strings->value.GetValue().empty());
    MFURL urls(&env.context);
    urls.AppendStrings({"a.x3d", "b.x3d"});
    // The source is a URL list and not a plain string list, yet the string field takes it, strings
    // and order unchanged.
    env.Set(*strings, "value", urls);
    EXPECT_EQ(strings->value.GetValue(), (std::vector<std::string>{"a.x3d", "b.x3d"}));
}

TEST(MetadataTest, SetsAndMetadataFieldsTakeOnlyMetadata) {
    StructureTestEnv env;
    SPtr<MetadataSet> set = env.Make<MetadataSet>("MetadataSet");
    SPtr<NodeBase> floats(new StandInNode(&env.context, NodeTypeMetadataFloat));
    SPtr<NodeBase> geo(new StandInNode(&env.context, NodeTypeGeoMetadata));
    SPtr<NodeBase> transform = env.Make("Transform");
    MFGenericNode list(nullptr);
    for (NodeBase* node : {floats.Get(), geo.Get(), transform.Get()})
        list.AddNode(node);
    env.Set(*set, "value", list);
    // The Transform is dropped from the list while the two nodes before it are kept in order: one
    // refused node does not reject the whole value.
    EXPECT_EQ(set->value.GetNodes(), (std::vector<SPtr<NodeBase>>{floats, geo}));

    // Any node's metadata takes a set, nested sets included, and no WorldInfo.
    SPtr<MetadataSet> inner = env.Make<MetadataSet>("MetadataSet");
    SFGenericNode holder(nullptr);
    holder.SetNode(inner.Get());
    env.Set(*set, "metadata", holder);
    EXPECT_EQ(static_cast<SFGenericNode*>(set->GetMetadataField())->GetNode(), inner.Get());
    SPtr<NodeBase> info = env.Make("WorldInfo");
    holder.SetNode(info.Get());
    env.Set(*transform, "metadata", holder);
    EXPECT_EQ(static_cast<SFGenericNode*>(transform->GetMetadataField())->GetNode(), nullptr);
}

TEST(WorldInfoTest, FirstOneRegistersWithItsSceneUntilDestroyed) {
    StructureTestEnv env;
    SPtr<RootNode> scene(new RootNode(&env.registry, nullptr));
    auto make = [&](const std::string& title) {
        // The local reference ends with the lambda. The raw pointer returned stays usable only
        // because the scene's children hold the node by then.
        SPtr<WorldInfo> node(static_cast<WorldInfo*>(env.table.CreateNode(NodeTypeWorldInfo, scene.Get())));
        node->title.GetValue() = title;
        scene->GetChildren().AddNode(node.Get());
        return node.Get();
    };
    WorldInfo* a = make("A");
    WorldInfo* b = make("B");
    EXPECT_EQ(scene->GetWorldInfo(), a);
    // The pointer b must not be used between this removal and the assignment below, since the
    // children held the node for this test.
    scene->GetChildren().RemoveNode(b);
    EXPECT_EQ(scene->GetWorldInfo(), a);
    b = make("B");
    scene->GetChildren().RemoveNode(a);
    // B remains, but the scene has no registered world information.
    EXPECT_EQ(scene->GetWorldInfo(), nullptr);
    EXPECT_EQ(scene->GetChildren().GetNode(0), b);
}

} // namespace
