/*
 * Checks NavigationInfo validation, keyword handling and binding, and which fields accept an
 * AvatarNode and how its children events work. Values are sent to nodes through
 * ViewpointLayerTestEnv::Set, and the tests then read fields, pending flags, the environment's
 * message log or an EventLog. Binding runs through the world node of the environment, whose root
 * scene knows the bound info, so the nodes must be children of that world before a bind is
 * requested.
 */
#include "ViewpointLayerTestEnv.h"

#include "core/fields/MF.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "nodes/structure/AvatarNode.h"
#include "nodes/structure/NavigationInfo.h"
#include "nodes/structure/Viewpoint.h"
#include "nodes/structure/ViewpointGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace core;
using namespace core::viewpoint_layer_test;

namespace {

TEST(NavigationInfoTest, ValidateReportsTheFirstBadAvatarSizeOrTheUnknownTypes) {
    ViewpointLayerTestEnv env;
    // These two calls define the known types for the rows below: FOO and BAR are reported because
    // they are not registered, while ANY passes without a registration here.
    env.registry.RegisterNavigationType("WALK", true, true, false);
    env.registry.RegisterNavigationType("EXAMINE", false, false, true);
    // A null message marks a row that must validate without any report.
    struct Row {
        std::vector<float> avatarSize;
        std::vector<std::string> type;
        const char* message;
    };
    // Each avatarSize row breaks one limit. The height 0.4 is below the collision distance 0.5.
    // The step 2 is above 1.6 - 0.25 = 1.35, the height less the collision distance. The step -1
    // is negative. The texts are compared in full, so the number format and the spacing matter
    // too.
    const std::vector<Row> rows = {
        {{0, 1.6f, 0.75f},
         {"WALK"},
         "Illegal avatarSize (collision distance):  collision distance (avatarSize[0] = 0) must be positive. "
         "Clamping value."},
        {{0.5f, 0.4f, 0.1f},
         {"WALK"},
         "Illegal avatarSize (height):  height (avatarSize[1] = 0.4) must be greater or equal to the "
         "collision "
         "distance (avatarSize[0] = 0.5). Clamping value."},
        {{0.25f, 1.6f, 2},
         {"WALK"},
         "Illegal avatarSize (step): step (avatarSize[2] = 2) must be less than or equal to height "
         "(avatarSize[1] = 1.6) - collision distance (avatarSize[0] = 0.25) (= 1.35); Clamping value"},
        {{0.25f, 1.6f, -1},
         {"WALK"},
         "Illegal avatarSize (step): step (avatarSize[2] = -1) must be positive. Clamping value."},
        // Two values are not checked; the type list is.
        {{0.25f, 1.6f}, {"WALK", "FOO", "BAR"}, "Unknown navigation type : [FOO, BAR]"},
        {{0.25f, 1.6f, 0.75f}, {"ANY"}, nullptr},
        {{0.25f, 1.6f, 0.75f}, {"EXAMINE", "ANY", "WALK"}, nullptr},
    };
    for (const Row& row : rows) {
        SPtr<NavigationInfo> info = env.Make<NavigationInfo>("NavigationInfo");
        MF<float> size(row.avatarSize);
        MFString type(row.type);
        ViewpointLayerTestEnv::Set(*info, "avatarSize", size);
        ViewpointLayerTestEnv::Set(*info, "type", type);
        std::optional<std::string> message = info->Validate();
        // The streamed value is evaluated only when the expectation fails, that is when a message
        // exists, so reading the optional there is valid.
        if (!row.message) {
            EXPECT_FALSE(message) << *message;
            continue;
        }
        // Must stop the test on failure, because the next line reads the optional.
        ASSERT_TRUE(message);
        EXPECT_EQ(*message, row.message);
        // Reporting changes no value.
        EXPECT_EQ(info->GetAvatarSizeField().GetValue(), row.avatarSize);
    }
}

TEST(NavigationInfoTest, TransitionTypeTakesTheFirstKeywordAndReportsOthers) {
    ViewpointLayerTestEnv env;
    SPtr<NavigationInfo> info = env.Make<NavigationInfo>("NavigationInfo");
    struct Row {
        std::vector<std::string> keywords;
        int expected;
        const char* log;
    };
    // Matching is case-sensitive: teleport is reported as unknown and TELEPORT then decides the
    // result. With no keywords at all, the argument of GetTransitionType comes back.
    const std::vector<Row> rows = {
        {{"LINEAR"}, NavigationInfo::Linear, ""},
        {{"FOO", "ANIMATE"}, NavigationInfo::Animate, "Unknown transition type: FOO"},
        {{"", "teleport", "TELEPORT", "BAR"}, NavigationInfo::Teleport, "Unknown transition type: teleport"},
        {{}, NavigationInfo::Animate, ""},
    };
    // Drops messages logged so far, so the first row sees only its own.
    env.TakeLog();
    for (const Row& row : rows) {
        MFString value(row.keywords);
        ViewpointLayerTestEnv::Set(*info, "transitionType", value);
        EXPECT_EQ(info->GetTransitionType(NavigationInfo::Animate), row.expected);
        EXPECT_NE(env.TakeLog().find(row.log), std::string::npos) << row.log;
    }
    MFString unknown(std::vector<std::string>{"X"});
    ViewpointLayerTestEnv::Set(*info, "transitionType", unknown);
    // The fallback here is Teleport and not Animate as in the loop, which shows that the caller's
    // argument is returned and not a fixed default.
    EXPECT_EQ(info->GetTransitionType(NavigationInfo::Teleport), NavigationInfo::Teleport);
    EXPECT_NE(env.TakeLog().find("Unknown transition type: X"), std::string::npos);
}

TEST(NavigationInfoTest, BindingSendsIsBoundAndBindTimeAndMarksTheListsPending) {
    EventLog log;
    ViewpointLayerTestEnv env;
    SPtr<NavigationInfo> first = env.Make<NavigationInfo>("NavigationInfo");
    SPtr<NavigationInfo> second = env.Make<NavigationInfo>("NavigationInfo");
    for (auto& [node, name] : {std::pair{first, "first"}, std::pair{second, "second"}}) {
        env.world->GetChildren().AddNode(node.Get());
        log.Watch(*node, "isBound", name);
        log.Watch(*node, "bindTime", name);
        log.Watch(*node, "transitionComplete", name);
    }
    // The time is 4 for the first round and 9 later, so a bindTime can be traced to the round that
    // wrote it.
    env.registry.SetEventTime(4);
    env.world->RequestBind(first.Get(), true);
    env.world->RequestBind(second.Get(), true);
    // The second request does not displace the info that is already bound: only the first node
    // sends events.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"first.isBound", "first.bindTime"}));
    EXPECT_TRUE(first->typePending);
    EXPECT_TRUE(first->devicePending);
    EXPECT_EQ(env.world->GetRootScene().GetBoundNavigationInfo(), first.Get());

    SF<bool> on(true);
    ViewpointLayerTestEnv::Set(*second, "set_bind", on);
    // The node losing the top sends its events before the node taking it, so a listener never sees
    // both bound. Both of them send bindTime, not just the new one.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"first.isBound", "first.bindTime", "second.isBound",
                                                    "second.bindTime"}));
    // The one on top again: nothing.
    ViewpointLayerTestEnv::Set(*second, "set_bind", on);
    EXPECT_TRUE(log.Take().empty());

    env.registry.SetEventTime(9);
    SF<bool> off(false);
    ViewpointLayerTestEnv::Set(*second, "set_bind", off);
    // Unbinding the top sends its events first, then the info below it becomes bound again without
    // any request of its own.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"second.isBound", "second.bindTime", "first.isBound",
                                                    "first.bindTime"}));
    // Becoming bound again stamps the current event time, 9, over the 4 from the first round.
    EXPECT_DOUBLE_EQ(first->GetBindTimeField().GetValue(), 9);

    // Every finished transition sends TRUE again.
    first->SendTransitionComplete();
    first->SendTransitionComplete();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"first.transitionComplete", "first.transitionComplete"}));

    // Removing the bound info from its only parent unbinds it.
    env.world->GetChildren().RemoveNode(first.Get());
    // No info is left to take over, as second left the stack with its set_bind FALSE.
    EXPECT_EQ(env.world->GetRootScene().GetBoundNavigationInfo(), nullptr);
    EXPECT_FALSE(first->GetIsBoundField().GetValue());
}

TEST(NavigationInfoTest, TypeAndDeviceEventsMarkTheirListsPending) {
    ViewpointLayerTestEnv env;
    SPtr<NavigationInfo> info = env.Make<NavigationInfo>("NavigationInfo");
    MFString fly(std::vector<std::string>{"FLY"});
    ViewpointLayerTestEnv::Set(*info, "type", fly);
    EXPECT_TRUE(info->typePending);
    // Each event marks its own list alone. This check must come before the device event below,
    // which sets the flag.
    EXPECT_FALSE(info->devicePending);
    MFString devices(std::vector<std::string>{"DISABLE:MOUSE"});
    ViewpointLayerTestEnv::Set(*info, "navigationDevice", devices);
    EXPECT_TRUE(info->devicePending);
    EXPECT_EQ(info->GetTypeField().GetValue(), fly.GetValue());
}

TEST(AvatarNodeTest, OnlyTheAvatarFieldTakesIt) {
    ViewpointLayerTestEnv env;
    SPtr<AvatarNode> avatar = env.Make<AvatarNode>("Avatar");
    SPtr<NavigationInfo> info = env.Make<NavigationInfo>("NavigationInfo");
    SPtr<ViewpointGroup> group = env.Make<ViewpointGroup>("ViewpointGroup");

    // Not a child node.
    MFGenericNode children(nullptr);
    children.NodeInsert(avatar.Get());
    ViewpointLayerTestEnv::Set(*group, "children", children);
    // The event was sent, but the children field kept nothing of it.
    EXPECT_TRUE(group->GetChildrenField().IsEmpty());

    SFGenericNode holder(nullptr);
    holder.AssignNode(avatar.Get());
    ViewpointLayerTestEnv::Set(*info, "avatar", holder);
    // The same node that the children field refused is accepted here.
    EXPECT_EQ(info->GetAvatarField().GetNode(), avatar.Get());
    // Another kind of node is refused and the avatar stays.
    SPtr<Viewpoint> viewpoint = env.Make<Viewpoint>("Viewpoint");
    holder.AssignNode(viewpoint.Get());
    ViewpointLayerTestEnv::Set(*info, "avatar", holder);
    EXPECT_EQ(info->GetAvatarField().GetNode(), avatar.Get());
    // The viewpoint is declared after the holder and is therefore released first, so the holder
    // lets go of it while it still exists.
    holder.AssignNode(nullptr);
    children.Clear();
}

TEST(AvatarNodeTest, ChildrenEventsAddOnceAndRemoveFully) {
    ViewpointLayerTestEnv env;
    SPtr<AvatarNode> avatar = env.Make<AvatarNode>("Avatar");
    SPtr<ViewpointGroup> a = env.Make<ViewpointGroup>("ViewpointGroup");
    SPtr<ViewpointGroup> b = env.Make<ViewpointGroup>("ViewpointGroup");
    MFGenericNode list(nullptr);
    list.NodeInsert(a.Get());
    // Inserted twice on purpose: duplicates inside one event are tested here, and duplicates
    // across events by sending the same list again below. Both times only a and b may end up in
    // children.
    list.NodeInsert(a.Get());
    list.NodeInsert(b.Get());
    ViewpointLayerTestEnv::Set(*avatar, "addChildren", list);
    ViewpointLayerTestEnv::Set(*avatar, "addChildren", list);
    EXPECT_EQ(avatar->GetChildrenField().GetCount(), 2u);
    // The inputOnly fields keep no links: only children holds the nodes.
    EXPECT_EQ(a->GetParentCount(), 1u);
    EXPECT_TRUE(avatar->GetAddChildrenField().IsEmpty());

    MFGenericNode removed(nullptr);
    removed.NodeInsert(a.Get());
    ViewpointLayerTestEnv::Set(*avatar, "removeChildren", removed);
    EXPECT_EQ(avatar->GetChildrenField().GetCount(), 1u);
    EXPECT_EQ(avatar->GetChildrenField().GetNode(0), b.Get());
    // A count of zero shows that the removal dropped the parent link as well as the list entry,
    // and that removeChildren kept no link of its own.
    EXPECT_EQ(a->GetParentCount(), 0u);
    list.Clear();
    removed.Clear();
}

} // namespace
