// A small world built in memory: a clock drives two instances of a PROTO whose body relays the
// value through IS connections and a body ROUTE; a DEF'd sink is USEd twice; the last instance feeds
// a node that an Inline scene EXPORTs and the world IMPORTs, and routes back into the first instance.

#include "proto/ProtoTestNodes.h"

#include "core/abstract/FrameWalks.h"
#include "core/abstract/TimeDependentBase.h"
#include "core/names/ExportImportList.h"
#include "core/names/ProtoList.h"
#include "core/routes/CreateRoute.h"
#include "core/scene/RootNode.h"

#include <gtest/gtest.h>

namespace protos_test {
namespace {

using core::Proto;
using core::ProtoDefinition;
using core::SPtr;

// A looping clock with a cycle of 4 seconds: sends fraction_changed and time on every frame.
class TestClock : public core::TimeDependentBase {
public:
    explicit TestClock(core::RootContext* context) : TimeDependentBase(context) {
        SetNodeType(kTimeSensor);
        m_loop.GetValue() = true;
    }
    ~TestClock() override {
        RemoveFromContext();
        DeleteOutputRoutes();
    }

    bool AddParent(NodeField* field) override {
        if (!TimeDependentBase::AddParent(field))
            return false;
        if (!IsInProtoDefinition())
            AddToContext();
        return true;
    }
    void Accept(core::NodeVisitorBase&) override {}
    void ConstAccept(core::ReadVisitorBase&) const override {}
    NodeField* GetField(uint16_t index) override {
        NodeField* fields[] = {&fraction, &time, &cycleTime, &m_loop, &m_startTime};
        return index < std::size(fields) ? fields[index] : nullptr;
    }
    void SetField(uint16_t index, NodeField* v) override {
        if (NodeField* field = GetField(index); field && v)
            field->SetValue(*v);
    }
    core::NodeData* GetNodeData() const override {
        static core::ProtoFieldTable table = [] {
            core::ProtoFieldTable t;
            t.SetName("TimeSensor");
            t.SetTypeNumber(kTimeSensor);
            t.AddEntry(core::FieldCode::SFFloat, "fraction_changed", 2);
            t.AddEntry(core::FieldCode::SFTime, "time", 2);
            t.AddEntry(core::FieldCode::SFTime, "cycleTime", 2);
            t.AddEntry(core::FieldCode::SFBool, "loop", 3);
            t.AddEntry(core::FieldCode::SFTime, "startTime", 3);
            return t;
        }();
        return &table;
    }
    NodeBase* Clone(NodeField*, core::Namespace*) override { return nullptr; }

    void SetLoop(NodeField* v) override { SetField(3, v); }
    core::SF<bool>* GetLoop() override { return &m_loop; }
    void SetStartTime(NodeField* v) override { SetField(4, v); }
    core::SF<double>* GetStartTime() override { return &m_startTime; }
    void SetStopTime(NodeField* v) override {
        if (v)
            m_stopTime.SetValue(*v);
    }
    core::SF<double>* GetStopTime() override { return &m_stopTime; }
    bool Update() override { return UpdateTime(true, 4.0, cycleTime, fraction, time); }

    core::SF<float> fraction;
    core::SF<double> time;
    core::SF<double> cycleTime;
};

// An Inline node: its loaded scene is a child context of the world, and its list carries the
// scene's EXPORTs to the world's IMPORTs.
class TestInline : public TestNode {
public:
    explicit TestInline(core::RootNode* world)
        : TestNode(world, 93), scene(new core::RootNode(world->GetBrowserContext(), world)), list(this) {}
    core::ExportImportList* GetExportList() override { return &list; }

    SPtr<core::RootNode> scene;
    core::ExportImportList list;
};

class WorldInMemoryTest : public ::testing::Test {
protected:
    WorldInMemoryTest() : root(new core::RootNode(&world.registry, nullptr)) { TestNode::journal = &journal; }
    ~WorldInMemoryTest() override {
        root = nullptr;
        TestNode::journal = nullptr;
    }
    TestNode* Add(uint16_t type) {
        auto* node = new TestNode(root.Get(), type);
        root->GetChildren().AddNode(node);
        return node;
    }

    // One frame: the clock steps at `now`, the cascade runs and ends.
    int Frame(double now) {
        world.registry.SetEventTime(now);
        core::FrameWalks::UpdateTimeDependents(*root);
        int delivered = root->DeliverRoutes();
        root->EndCascade();
        return delivered;
    }

    World world;
    SPtr<core::RootNode> root;
    std::vector<std::string> journal;
};

TEST_F(WorldInMemoryTest, EventsCrossInstancesAndScenesOncePerCascadeInOrder) {
    // PROTO Relay [ inputOutput SFFloat value  outputOnly SFFloat out ] {
    //   DEF A Group { value IS value }  DEF B Group { value IS out }  ROUTE A.value TO B.value }
    core::Namespace& names = *root->GetNamespace(false);
    ProtoDefinition* relay = names.GetProtoList().CreateProtoDefinition(&names, "Relay");
    uint16_t value = relay->AddField(3, core::FieldCode::SFFloat, "value");
    uint16_t out = relay->AddField(2, core::FieldCode::SFFloat, "out");
    auto* a = static_cast<TestNode*>(relay->GetBody().CreateNode(kGroup));
    relay->GetBody().NodeInsert(a);
    a->label = "A";
    a->SetName("A");
    a->value.EnsureRouteList().AddISIndex(value);
    auto* b = static_cast<TestNode*>(relay->GetBody().CreateNode(kGroup));
    relay->GetBody().NodeInsert(b);
    b->label = "B";
    b->SetName("B");
    b->value.EnsureRouteList().AddISIndex(out);
    relay->AddRouteDefinition(a->GetNameId(), kValue, b->GetNameId(), kValue);

    // DEF CLOCK TimeSensor {}  DEF P1 Relay {}  DEF P2 Relay {}
    auto* clock = new TestClock(root.Get());
    root->GetChildren().AddNode(clock);
    clock->SetName("CLOCK");
    Proto* p1 = World::Make(relay, root->GetChildren());
    p1->SetName("P1");
    Proto* p2 = World::Make(relay, root->GetChildren());
    p2->SetName("P2");

    // DEF SINK Group {} used under two groups.
    TestNode* left = Add(kGroup);
    TestNode* right = Add(kGroup);
    auto* sink = new TestNode(root.Get(), kGroup);
    sink->label = "Sink";
    left->children.AddNode(sink);
    sink->SetName("SINK");
    right->children.AddNode(sink);
    ASSERT_EQ(sink->GetParentCount(), 2u);

    // Inline { EXPORT T AS OUT }  IMPORT Inline.OUT AS IMP
    auto* inlineNode = new TestInline(root.Get());
    root->GetChildren().AddNode(inlineNode);
    int64_t inlineId = inlineNode->SetName("INLINE");
    root->AddChildContext(inlineNode->scene.Get());
    auto* target = new TestNode(inlineNode->scene.Get(), kGroup);
    target->label = "Target";
    inlineNode->scene->GetChildren().AddNode(target);
    target->SetName("T");
    inlineNode->list.UpdateImportedNode("IMP", "OUT");
    inlineNode->list.UpdateExportedNode(target, "OUT");
    names.AddImportedName(inlineId, "IMP");
    ASSERT_EQ(inlineNode->list.GetImportedNode("IMP"), target);

    // ROUTE CLOCK.fraction_changed TO P1.value  ROUTE P1.out TO P2.value  ROUTE P1.out TO SINK.value
    // ROUTE P2.out TO P1.value  ROUTE P2.out TO IMP.value (waits for the Inline, then made)
    ASSERT_NE(core::CreateRoute(0, clock, value, p1), nullptr);
    ASSERT_NE(core::CreateRoute(out, p1, value, p2), nullptr);
    ASSERT_NE(core::CreateRoute(out, p1, kValue, sink), nullptr);
    ASSERT_NE(core::CreateRoute(out, p2, value, p1), nullptr);
    inlineNode->list.AddPendingRoute("P2", "out", "IMP", "value");
    inlineNode->list.RetryPendingRoutes();
    ASSERT_EQ(inlineNode->list.GetPendingRouteCount(), 0u);

    // The body ROUTE runs inside each instance; every route delivers once, the loop back into P1
    // stops at the body ROUTE that has delivered already, and the Inline scene is walked last.
    const std::vector<std::string> once = {"A", "B", "Sink", "A", "B", "A", "Target"};
    for (double now : {1.0, 2.0}) {
        journal.clear();
        EXPECT_GT(Frame(now), 0);
        EXPECT_EQ(journal, once) << "frame at " << now;
        float fraction = clock->fraction.GetValue();
        EXPECT_EQ(fraction, static_cast<float>(now / 4.0));
        EXPECT_EQ(target->value.GetValue(), fraction);
        EXPECT_EQ(sink->value.GetValue(), fraction);
        auto* p2body = AsTest(p2->GetBody().GetNode(1));
        EXPECT_EQ(p2body->value.GetValue(), fraction);
    }
    // Each instance has its own A and B, and the declaration's nodes received nothing.
    EXPECT_NE(p1->GetBody().GetNode(0), p2->GetBody().GetNode(0));
    EXPECT_EQ(a->setFieldCalls, 0);

    inlineNode->list.RemoveExportedNode("OUT");
    root->RemoveChildContext(inlineNode->scene.Get());
}

} // namespace
} // namespace protos_test
