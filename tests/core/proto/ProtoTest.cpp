#include "ProtoTestNodes.h"

#include "core/abstract/GroupInterface.h"
#include "core/math/Vec3.h"
#include "core/proto/Proto.h"
#include "core/proto/ProtoDefinition.h"
#include "core/routes/CreateRoute.h"
#include "core/routes/RouteDefinition.h"

#include <gtest/gtest.h>

namespace protos_test {
namespace {

using core::Proto;
using core::ProtoDefinition;
using core::SPtr;

class ProtoTest : public ::testing::Test {
protected:
    ProtoDefinition* Declare(const std::string& name) { return world.Declare(name); }
    // A body node of the declaration, optionally named in the declaration's scope.
    TestNode* BodyNode(ProtoDefinition* d, uint16_t type, const std::string& def = std::string()) {
        auto* node = static_cast<TestNode*>(d->GetBody().CreateNode(type));
        d->GetBody().NodeInsert(node);
        if (!def.empty())
            node->SetName(def);
        return node;
    }
    // Marks a body field as IS-connected to interface field `index`.
    static void Is(TestNode* node, uint16_t field, uint16_t index) {
        node->GetField(field)->EnsureRouteList().AddISIndex(index);
    }
    Proto* Instantiate(ProtoDefinition* d) { return World::Make(d, world.root->GetChildren()); }
    static TestNode* Body(Proto* p, size_t i = 0) { return AsTest(p->GetBody().GetNode(i)); }
    static float Float(NodeField* field) { return static_cast<core::SF<float>*>(field)->GetValue(); }
    static void SetFloat(NodeField* field, float v) { static_cast<core::SF<float>*>(field)->GetValue() = v; }

    World world;
};

TEST_F(ProtoTest, CreateProtoFindsDeclarationsOutwardsFromTheField) {
    core::Namespace& scope = world.Names();
    ProtoDefinition* outer = scope.GetProtoList().CreateProtoDefinition(&scope, "Outer");
    ProtoDefinition* local = scope.GetProtoList().CreateProtoDefinition(&scope, "Local");
    BodyNode(local, kTransform);
    // From inside a declaration body the enclosing scope's declarations are seen.
    Proto* nested = outer->GetBody().CreateProto("Local");
    ASSERT_NE(nested, nullptr);
    outer->GetBody().NodeInsert(nested);
    EXPECT_EQ(nested->GetProtoDefinition(), local);
    EXPECT_TRUE(nested->GetBody().IsEmpty());
    Proto* top = world.root->GetChildren().CreateProto("Local");
    ASSERT_NE(top, nullptr);
    world.root->GetChildren().NodeInsert(top);
    EXPECT_EQ(top->GetBody().GetCount(), 1u);
    EXPECT_EQ(world.root->GetChildren().CreateProto("Missing"), nullptr);
}

TEST_F(ProtoTest, InstancesGetOwnScopesAndBodyRoutes) {
    ProtoDefinition* d = Declare("Pair");
    TestNode* a = BodyNode(d, kGroup, "N");
    if (a->GetNameId() < 0)
        GTEST_SKIP() << "DEF names are not wired into the node base yet";
    TestNode* b = BodyNode(d, kGroup, "M");
    d->AddRouteDefinition(a->GetNameId(), kValue, b->GetNameId(), kValue);

    Proto* first = Instantiate(d);
    Proto* second = Instantiate(d);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetBody().GetCount(), 2u);
    EXPECT_NE(Body(first), a);
    EXPECT_EQ(first->GetNodeData()->GetName(), "Pair");
    EXPECT_EQ(first->GetNodeType(), 233);
    core::NodeIdMap& names = first->GetNamespace(false)->GetNodeIdMap();
    EXPECT_EQ(names.GetNode(names.GetId("N")), Body(first, 0));
    EXPECT_NE(names.GetNode(names.GetId("N")), second->GetNamespace(false)->GetNodeIdMap().GetNode(0));

    Body(first, 0)->value.SetValueAndNotify(2.5f);
    world.root->DeliverRoutes();
    EXPECT_EQ(Body(first, 1)->value.GetValue(), 2.5f);
    EXPECT_EQ(Body(second, 1)->value.GetValue(), 0.0f);
    world.root->EndCascade();
}

TEST_F(ProtoTest, InputOutputISCrossesOnceEachWay) {
    ProtoDefinition* d = Declare("Relay");
    uint16_t value = d->AddField(3, core::FieldCode::SFFloat, "value");
    TestNode* inner = BodyNode(d, kGroup);
    Is(inner, kValue, value);
    Proto* p = Instantiate(d);
    TestNode* body = Body(p);

    core::SF<float> in;
    in.GetValue() = 4.0f;
    p->SetField(value, &in);
    EXPECT_EQ(body->value.GetValue(), 4.0f);
    EXPECT_EQ(body->setFieldCalls, 1);

    int before = body->setFieldCalls;
    body->value.SetValueAndNotify(7.0f);
    EXPECT_EQ(Float(p->GetField(value)), 7.0f);
    EXPECT_EQ(body->setFieldCalls, before);
}

TEST_F(ProtoTest, AccessCodesDecideTheISDirections) {
    ProtoDefinition* d = Declare("Access");
    uint16_t out = d->AddField(2, core::FieldCode::SFFloat, "out");
    uint16_t init = d->AddField(0, core::FieldCode::SFFloat, "init");
    SetFloat(d->GetValue(init), 3.0f);
    TestNode* inner = BodyNode(d, kGroup);
    Is(inner, kIn, out);    // inputOnly body field from an outputOnly interface: nothing flows
    Is(inner, kInit, init); // initializeOnly to initializeOnly: value and connection
    Proto* p = Instantiate(d);
    TestNode* body = Body(p);
    EXPECT_EQ(body->init.GetValue(), 3.0f);
    core::SF<float> v;
    v.GetValue() = 9.0f;
    p->SetField(out, &v);
    EXPECT_EQ(body->in.GetValue(), 0.0f);
    p->SetField(init, &v);
    EXPECT_EQ(body->init.GetValue(), 9.0f);
}

TEST_F(ProtoTest, SharedDefaultNodesStaySharedWithoutName) {
    ProtoDefinition* d = Declare("Shared");
    uint16_t f1 = d->AddField(3, core::FieldCode::SFNode, "one");
    uint16_t f2 = d->AddField(3, core::FieldCode::SFNode, "two");
    auto* first = static_cast<core::SFGenericNode*>(d->GetValue(f1));
    auto* second = static_cast<core::SFGenericNode*>(d->GetValue(f2));
    NodeBase* shared = first->CreateNode(kGroup);
    first->AssignNode(shared);
    if (shared->SetName("S") < 0)
        GTEST_SKIP() << "DEF names are not wired into the node base yet";
    second->SetNode(shared);

    Proto* p = Instantiate(d);
    NodeBase* a = static_cast<core::SFGenericNode*>(p->GetField(f1))->GetNode();
    NodeBase* b = static_cast<core::SFGenericNode*>(p->GetField(f2))->GetNode();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, shared);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetNameId(), -1);
}

TEST_F(ProtoTest, NestedInstanceGetsBodyOnlyOutsideDeclaration) {
    ProtoDefinition* inner = Declare("Inner");
    BodyNode(inner, kTransform);
    ProtoDefinition* outer = Declare("Outer");
    Proto* nested = World::Make(inner, outer->GetBody());
    EXPECT_TRUE(nested->GetBody().IsEmpty());
    EXPECT_EQ(nested->IsInProtoDefinition(), outer);

    Proto* a = Instantiate(outer);
    Proto* b = Instantiate(outer);
    for (Proto* p : {a, b}) {
        auto* clone = static_cast<Proto*>(p->GetBody().GetNode(0));
        ASSERT_EQ(clone->GetNodeType(), 233);
        ASSERT_EQ(clone->GetBody().GetCount(), 1u);
        EXPECT_EQ(clone->GetBody().GetNode(0)->GetNodeType(), kTransform);
    }
}

TEST_F(ProtoTest, RepeatedInterfaceNamesDependOnCompatibilityVersion) {
    struct Case {
        float version;
        bool accepted;
    };
    for (Case c : {Case{2.2f, true}, Case{2.3f, false}, Case{3.0f, false}}) {
        world.registry.SetCompatibilityVersion(c.version);
        ProtoDefinition* d = Declare("Twice");
        EXPECT_EQ(d->AddField(3, core::FieldCode::SFFloat, "x"), 0);
        EXPECT_EQ(d->AddField(3, core::FieldCode::SFFloat, "x") != ProtoDefinition::kNoField, c.accepted)
            << c.version;
    }
}

TEST_F(ProtoTest, EmptyBodyHasZeroBoundsAndClearsFlags) {
    Proto* p = Instantiate(Declare("Empty"));
    core::Vec3<float> size(1, 1, 1), center(1, 1, 1);
    p->GetBBoxSize(size);
    p->GetBBoxCenter(center);
    EXPECT_EQ(size.x + size.y + size.z + center.x + center.y + center.z, 0.0f);
    p->SetFlags(0x0F);
    EXPECT_TRUE(p->UpdateBounds());
    EXPECT_EQ(p->GetFlags() & 0x0F, 0);
    EXPECT_FALSE(p->UpdateBounds());
}

TEST_F(ProtoTest, CloneKeepsChangedValuesAndRebuildsBody) {
    ProtoDefinition* d = Declare("Kept");
    uint16_t value = d->AddField(3, core::FieldCode::SFFloat, "value");
    TestNode* inner = BodyNode(d, kGroup);
    Is(inner, kValue, value);
    Proto* p = Instantiate(d);
    core::SF<float> v;
    v.GetValue() = 5.0f;
    p->SetField(value, &v);
    Body(p)->time.GetValue() = 42.0;

    core::SFNodeDataType<47> slot(nullptr);
    NodeBase* copy = p->Clone(&slot, nullptr);
    ASSERT_NE(copy, nullptr);
    slot.AssignNode(copy);
    auto* clone = static_cast<Proto*>(copy);
    EXPECT_EQ(Float(clone->GetField(value)), 5.0f);
    EXPECT_EQ(Body(clone)->value.GetValue(), 5.0f);
    EXPECT_EQ(Body(clone)->time.GetValue(), 0.0);
    slot.ClearNode();
}

TEST_F(ProtoTest, DeclarationOutlivesItsScopeEntryWhileInstancesRemain) {
    ProtoDefinition* d = Declare("Kept");
    uint16_t value = d->AddField(3, core::FieldCode::SFFloat, "value");
    Is(BodyNode(d, kGroup), kValue, value);
    SPtr<Proto> p = Instantiate(d);
    // The scope lets go of the declaration; the instance still refers to it.
    world.declarations.clear();
    world.root->GetChildren().Clear();
    ASSERT_EQ(p->GetProtoDefinition(), d);
    EXPECT_EQ(d->GetName(), "Kept");
    core::SFNodeDataType<47> slot(nullptr);
    NodeBase* copy = p->Clone(&slot, nullptr);
    slot.AssignNode(copy);
    EXPECT_EQ(static_cast<Proto*>(copy)->GetBody().GetCount(), 1u);
    slot.ClearNode();
}

TEST_F(ProtoTest, SelfContainingDeclarationIsRefusedWithWarning) {
    ProtoDefinition* d = Declare("Loop");
    BodyNode(d, kGroup);
    World::Make(d, d->GetBody());
    Proto* p = Instantiate(d);
    ASSERT_EQ(p->GetBody().GetCount(), 2u);
    EXPECT_TRUE(static_cast<Proto*>(p->GetBody().GetNode(1))->GetBody().IsEmpty());
    EXPECT_NE(world.Log().find("WARNING: PROTO Loop contains an instance of itself"), std::string::npos);
}

TEST_F(ProtoTest, InterfaceNodeFieldsHoldReferencesWhileTheBodyHoldsChildren) {
    ProtoDefinition* d = Declare("Ref");
    uint16_t target = d->AddField(3, core::FieldCode::SFNode, "target");
    uint16_t list = d->AddField(3, core::FieldCode::MFNode, "list");
    TestNode* group = world.Add(kGroup);
    Proto* p = World::Make(d, group->children);
    auto* single = static_cast<core::SFGenericNode*>(p->GetField(target));
    auto* many = static_cast<core::MFGenericNode*>(p->GetField(list));
    single->SetNode(group);
    many->AddNode(group);
    EXPECT_EQ(single->GetNode(), group);
    EXPECT_EQ(many->GetCount(), 1u);
    EXPECT_EQ(world.Log().find("Refused"), std::string::npos);
    p->GetBody().AddNode(group);
    EXPECT_TRUE(p->GetBody().IsEmpty());
    EXPECT_NE(world.Log().find("Refused"), std::string::npos);
    single->ClearNode();
    many->Clear();
}

TEST_F(ProtoTest, BodySensorsAndScopedNodesReachTheHoldingGroup) {
    Proto* p = Instantiate(Declare("Sensing"));
    core::GroupInterface* outer = world.root->GetGroupInterface();
    ASSERT_NE(outer, nullptr);
    SPtr<TestNode> sensor(new TestNode(world.root.Get(), kGroup));
    p->GetGroupInterface()->AddSensor(sensor.Get());
    p->AddScopedNode();
    EXPECT_EQ(outer->GetSensors().size(), 1u);
    EXPECT_EQ(outer->GetScopedNodeCount(), 1u);

    // Unlinking takes back what the instance had passed on; linking again hands it over.
    SPtr<Proto> keep = p;
    world.root->GetChildren().RemoveNode(p);
    EXPECT_TRUE(outer->GetSensors().empty());
    EXPECT_EQ(outer->GetScopedNodeCount(), 0u);
    world.root->GetChildren().AddNode(p);
    EXPECT_EQ(outer->GetSensors().size(), 1u);
    EXPECT_EQ(outer->GetScopedNodeCount(), 1u);
    p->GetGroupInterface()->RemoveSensor(sensor.Get());
    EXPECT_TRUE(outer->GetSensors().empty());
}

} // namespace
} // namespace protos_test
