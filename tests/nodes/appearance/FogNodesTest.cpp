#include "AppearanceTestEnv.h"
#include "TestGroup.h"
#include "nodes/geometry/ChildChangeRecorder.h"

#include "core/abstract/StackHandler.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "nodes/appearance/Fog.h"
#include "nodes/appearance/FogCoordinate.h"
#include "nodes/appearance/LocalFog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace core;
using namespace core::appearance_test;

namespace {

void SetText(NodeBase& node, const char* field, const std::string& text) {
    SF<std::string> value(text);
    AppearanceTestEnv::Set(node, field, value);
}
void SetBool(NodeBase& node, const char* field, bool on) {
    SF<bool> value(on);
    AppearanceTestEnv::Set(node, field, value);
}

// Each step's fog type, the mode it leaves and the message it logs, for both fog classes.
TEST(FogNodesTest, FogTypeEventsSetTheModeOrKeepItWithAMessage) {
    struct Step {
        const char* type;
        int mode;
        const char* message;
    };
    const std::vector<Step> steps = {
        {"EXPONENTIAL", 1, ""}, {"linear", 1, "CONTENT: FogInterface: Unknown fog type: linear"},
        {"OGLEXP2", 3, ""},     {"EXP", 3, "CONTENT: FogInterface: Unknown fog type: EXP"},
        {"OGLEXP", 2, ""},      {"LINEAR", 0, ""},
    };
    AppearanceTestEnv env;
    SPtr<Fog> fog = env.Make<Fog>("Fog");
    SPtr<LocalFog> local = env.Make<LocalFog>("LocalFog");
    for (FogInterface* node :
         {static_cast<FogInterface*>(fog.Get()), static_cast<FogInterface*>(local.Get())}) {
        EventLog events;
        events.Watch(node->GetFogTypeField(), "fogType");
        for (const Step& step : steps) {
            SCOPED_TRACE(step.type);
            SetText(*node->GetNode(), "fogType", step.type);
            EXPECT_EQ(node->GetFogTypeField().GetValue(), step.type);
            EXPECT_EQ(node->GetFogMode(), step.mode);
            EXPECT_EQ(events.Take(), std::vector<std::string>{"fogType"});
            const std::string log = env.registry.TakeLogText();
            if (*step.message)
                EXPECT_NE(log.find(step.message), std::string::npos) << log;
            else
                EXPECT_EQ(log, "");
        }
    }
}

TEST(FogNodesTest, ClonesKeepTheParsedModeWithoutAMessage) {
    AppearanceTestEnv env;
    SPtr<Fog> fog = env.Make<Fog>("Fog");
    SPtr<LocalFog> local = env.Make<LocalFog>("LocalFog");
    SetText(*fog, "fogType", "OGLEXP2");
    SetText(*local, "fogType", "OGLEXP");
    // An unknown text after a known one: the copy must keep the mode, not parse the text again.
    SetText(*local, "fogType", "fog");
    env.registry.TakeLogText();

    SPtr<Fog> fogCopy(static_cast<Fog*>(fog->Clone(nullptr, nullptr)));
    SPtr<LocalFog> localCopy(static_cast<LocalFog*>(local->Clone(nullptr, nullptr)));
    EXPECT_EQ(fogCopy->GetFogMode(), 3);
    EXPECT_EQ(localCopy->GetFogMode(), 2);
    EXPECT_EQ(localCopy->GetFogTypeField().GetValue(), "fog");
    EXPECT_EQ(env.registry.TakeLogText(), "");
}

TEST(FogNodesTest, EnabledLocalFogCountsInItsGroup) {
    AppearanceTestEnv env;
    SPtr<TestGroup> group(new TestGroup(env.root.Get()));
    SPtr<LocalFog> fog = env.Make<LocalFog>("LocalFog");
    EventLog events;
    events.Watch(fog->enabled, "enabled");

    group->children.AddNode(fog.Get());
    EXPECT_EQ(group->Scoped(), 1u);
    SetBool(*fog, "enabled", false);
    EXPECT_EQ(group->Scoped(), 0u);
    // The same value again changes nothing and sends nothing.
    SetBool(*fog, "enabled", false);
    EXPECT_EQ(group->Scoped(), 0u);
    EXPECT_EQ(events.Take(), std::vector<std::string>{"enabled"});

    // Removing a disabled fog leaves a count that other scoped nodes make untouched.
    group->group.AddScopedNodes(1);
    group->children.RemoveNode(fog.Get());
    EXPECT_EQ(group->Scoped(), 1u);

    // A clone of a disabled fog is not counted where it lands; one of an enabled fog is.
    SPtr<TestGroup> other(new TestGroup(env.root.Get()));
    SPtr<NodeBase> disabledCopy(fog->Clone(&other->children, nullptr));
    EXPECT_EQ(other->Scoped(), 0u);
    SetBool(*fog, "enabled", true);
    SPtr<NodeBase> enabledCopy(fog->Clone(&other->children, nullptr));
    EXPECT_EQ(other->Scoped(), 1u);
    other->children.NodeInsert(disabledCopy.Get());
    other->children.NodeInsert(enabledCopy.Get());
    other->children.Clear();
    EXPECT_EQ(other->Scoped(), 0u);
}

TEST(FogNodesTest, BindingMovesTheFogStackAndSendsIsBoundAndBindTime) {
    EventLog events; // outlives the scene, whose clean-up still sends
    AppearanceTestEnv env;
    SPtr<Fog> first = env.Make<Fog>("Fog");
    SPtr<Fog> second = env.Make<Fog>("Fog");
    env.root->GetChildren().AddNode(first.Get());
    env.root->GetChildren().AddNode(second.Get());
    events.Watch(first->GetIsBoundField(), "first.isBound");
    events.Watch(first->GetBindTimeField(), "first.bindTime");
    events.Watch(second->GetIsBoundField(), "second.isBound");
    events.Watch(second->GetBindTimeField(), "second.bindTime");
    const StackHandler& stacks = env.root->GetStackHandler();

    env.registry.SetEventTime(5);
    SetBool(*first, "set_bind", true);
    EXPECT_EQ(stacks.GetTop(StackHandler::Fogs), first.Get());
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"first.isBound", "first.bindTime"}));
    EXPECT_EQ(first->GetBindTimeField().GetValue(), 5.0);

    env.registry.SetEventTime(7);
    SetBool(*second, "set_bind", true);
    EXPECT_EQ(stacks.GetTop(StackHandler::Fogs), second.Get());
    EXPECT_FALSE(first->GetIsBoundField().GetValue());
    EXPECT_TRUE(second->GetIsBoundField().GetValue());
    EXPECT_EQ(first->GetBindTimeField().GetValue(), 7.0);
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"first.isBound", "first.bindTime", "second.isBound",
                                                       "second.bindTime"}));

    // Losing its last parent unbinds the top, and the fog below takes its place.
    env.root->GetChildren().RemoveNode(second.Get());
    EXPECT_EQ(stacks.GetTop(StackHandler::Fogs), first.Get());
    EXPECT_FALSE(second->GetIsBoundField().GetValue());
    EXPECT_TRUE(first->GetIsBoundField().GetValue());
}

TEST(FogNodesTest, ADestroyedFogLeavesTheStack) {
    AppearanceTestEnv env;
    SPtr<Fog> fog = env.Make<Fog>("Fog");
    SetBool(*fog, "set_bind", true);
    ASSERT_EQ(env.root->GetStackHandler().GetTop(StackHandler::Fogs), fog.Get());
    fog = SPtr<Fog>();
    EXPECT_EQ(env.root->GetStackHandler().GetTop(StackHandler::Fogs), nullptr);
}

TEST(FogNodesTest, NewDepthsReachTheHoldingGeometries) {
    AppearanceTestEnv env;
    SPtr<geometry_test::ChildChangeRecorder> holder(new geometry_test::ChildChangeRecorder(env.root.Get()));
    SPtr<FogCoordinate> node = env.Make<FogCoordinate>("FogCoordinate");
    holder->held.SetNode(node.Get());
    MF<float> depths(std::vector<float>{0.5f, -2});
    AppearanceTestEnv::Set(*node, "depth", depths);
    EXPECT_EQ(node->depth.GetValue(), (std::vector<float>{0.5f, -2}));
    EXPECT_EQ(holder->changes, (std::vector<std::pair<uint16_t, uint16_t>>{{62, 0}}));
    holder->held.ClearNode();
}

} // namespace
