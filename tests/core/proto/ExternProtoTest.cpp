#include "ProtoTestNodes.h"

#include "core/fields/MFURL.h"
#include "core/nodetable/FieldData.h"
#include "core/proto/Proto.h"
#include "core/proto/ProtoDefinition.h"
#include "core/routes/CreateRoute.h"
#include "core/routes/Route.h"
#include "core/routes/RouteDefinition.h"

#include <gtest/gtest.h>

namespace protos_test {
namespace {

using core::Proto;
using core::ProtoDefinition;
using core::SPtr;

class ExternProtoTest : public ::testing::Test {
protected:
    ExternProtoTest() : library(new TestRoot(&world.registry)) {}
    ~ExternProtoTest() override { world.root->GetChildren().Clear(); }

    // An EXTERNPROTO in the world with SFFloat inputOutput fields of these names.
    ProtoDefinition* Extern(const std::vector<std::string>& fields) {
        ProtoDefinition* e = world.Declare("Ext");
        m_extern = e;
        for (const std::string& f : fields)
            e->AddField(3, core::FieldCode::SFFloat, f);
        core::MFURL url(world.root.Get());
        url.GetValue().emplace_back("lib.wrl#Ext");
        e->SetUrl(url);
        return e;
    }
    // The definition found in the loaded file: fields with defaults 10, 11, ... and one body node
    // whose value is IS-connected to the field named `isField`.
    ProtoDefinition* Definition(const std::vector<std::string>& fields, const std::string& isField) {
        ProtoDefinition* l = world.Declare(library->names, "Ext");
        float v = 10.0f;
        for (const std::string& f : fields) {
            uint16_t index = l->AddField(3, core::FieldCode::SFFloat, f);
            static_cast<core::SF<float>*>(l->GetValue(index))->GetValue() = v++;
        }
        auto* body = static_cast<TestNode*>(l->GetBody().CreateNode(kGroup));
        l->GetBody().NodeInsert(body);
        body->value.EnsureRouteList().AddISIndex(l->GetInterfaceTable().GetFieldIndex(isField));
        return l;
    }
    Proto* Instantiate() { return World::Make(m_extern, world.root->GetChildren()); }
    static std::vector<std::string> Names(Proto* p) {
        std::vector<std::string> names;
        for (const core::FieldData* entry : p->GetNodeData()->GetEntries())
            names.push_back(entry->GetName());
        return names;
    }
    static float Float(NodeField* f) { return static_cast<core::SF<float>*>(f)->GetValue(); }
    size_t Count(const std::string& text) {
        std::string log = world.Log();
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    }

    World world;
    SPtr<TestRoot> library;
    ProtoDefinition* m_extern = nullptr;
};

TEST_F(ExternProtoTest, WaitingInstanceTakesDefinitionInterfaceByName) {
    ProtoDefinition* e = Extern({"a", "b"});
    EXPECT_FALSE(e->IsLoaded());
    EXPECT_EQ(world.root->GetExternProtoLoads(), std::vector<ProtoDefinition*>{e});
    Proto* p = Instantiate();
    ASSERT_TRUE(p->IsPending());
    EXPECT_TRUE(p->GetBody().IsEmpty());
    static_cast<core::SF<float>*>(p->GetField(0))->GetValue() = 5.0f;
    p->MarkFieldSet(0);
    TestNode* sink = world.Add(kGroup);
    TestNode* source = world.Add(kGroup);
    core::Route* out = core::CreateRoute(0, p, kValue, sink);
    core::Route* in = core::CreateRoute(kValue, source, 1, p);
    ASSERT_TRUE(out && in);

    ProtoDefinition* l = Definition({"b", "a", "c"}, "a");
    e->Resolve(l);
    EXPECT_TRUE(e->IsLoaded());
    EXPECT_FALSE(p->IsPending());
    EXPECT_EQ(p->GetProtoDefinition(), l);
    EXPECT_EQ(Names(p), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(p->GetNodeData()->GetName(), "Ext");
    EXPECT_EQ(Float(p->GetField(0)), 10.0f);
    EXPECT_EQ(Float(p->GetField(1)), 5.0f);
    EXPECT_EQ(Float(p->GetField(2)), 12.0f);
    EXPECT_EQ(out->GetSourceIndex(), 1);
    EXPECT_EQ(out->GetSourceField(), p->GetField(1));
    EXPECT_EQ(in->GetDestinationIndex(), 0);
    ASSERT_EQ(p->GetBody().GetCount(), 1u);
    EXPECT_EQ(AsTest(p->GetBody().GetNode(0))->value.GetValue(), 5.0f);

    // Events still reach the field by name.
    source->value.SetValueAndNotify(3.0f);
    world.root->DeliverRoutes();
    EXPECT_EQ(Float(p->GetField(0)), 3.0f);
    world.root->EndCascade();
}

TEST_F(ExternProtoTest, MissingFieldIsDroppedWithWarningPerInstanceAndItsRoutesGo) {
    ProtoDefinition* e = Extern({"a", "z"});
    Proto* first = Instantiate();
    Proto* second = Instantiate();
    TestNode* source = world.Add(kGroup);
    TestNode* sink = world.Add(kGroup);
    ASSERT_NE(core::CreateRoute(kValue, source, 1, first), nullptr);
    ASSERT_NE(core::CreateRoute(1, first, kValue, sink), nullptr);

    e->Resolve(Definition({"a", "y"}, "a"));
    EXPECT_EQ(
        Count("WARNING: Error in declaration of EXTERNPROTO Ext. Field 'z' does not exist in 'lib.wrl#Ext'."),
        2u)
        << world.Log();
    EXPECT_EQ(Names(first), (std::vector<std::string>{"a", "y"}));
    // The route into z would otherwise now deliver into y.
    for (core::Route* route : first->GetIncomingRoutes())
        EXPECT_NE(route->GetSourceNode(), source);
    EXPECT_TRUE(sink->GetIncomingRoutes().empty());
    source->value.SetValueAndNotify(8.0f);
    world.root->DeliverRoutes();
    EXPECT_EQ(Float(first->GetField(1)), 11.0f);
    world.root->EndCascade();
    (void)second;
}

TEST_F(ExternProtoTest, LaterInstancesResolveAtOnceAndDeadOnesAreForgotten) {
    ProtoDefinition* e = Extern({"a"});
    {
        SPtr<Proto> gone = Instantiate();
        EXPECT_EQ(e->GetPendingInstances().size(), 1u);
        world.root->GetChildren().RemoveNode(gone.Get());
    }
    EXPECT_TRUE(e->GetPendingInstances().empty());
    e->Resolve(Definition({"a"}, "a"));
    Proto* late = Instantiate();
    EXPECT_FALSE(late->IsPending());
    EXPECT_TRUE(e->GetPendingInstances().empty());
    EXPECT_EQ(late->GetBody().GetCount(), 1u);
    EXPECT_EQ(Float(late->GetField(0)), 10.0f);
}

TEST_F(ExternProtoTest, CopiesOfAnInBodyInstanceTakeTheDefinitionInterface) {
    ProtoDefinition* e = Extern({"a", "b"});
    e->Resolve(Definition({"b", "a"}, "a"));
    // Inside a body the instance keeps the EXTERNPROTO's interface and has no body.
    ProtoDefinition* q = world.Declare("Q");
    Proto* inner = World::Make(e, q->GetBody());
    EXPECT_FALSE(inner->IsPending());
    EXPECT_EQ(Names(inner), (std::vector<std::string>{"a", "b"}));
    static_cast<core::SF<float>*>(inner->GetField(0))->GetValue() = 6.0f;

    // Its copy in an instance lines up with the definition, keeping the value the body gave a.
    Proto* outer = World::Make(q, world.root->GetChildren());
    auto* copy = static_cast<Proto*>(outer->GetBody().GetNode(0));
    EXPECT_EQ(Names(copy), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(Float(copy->GetField(0)), 10.0f);
    EXPECT_EQ(Float(copy->GetField(1)), 6.0f);
    ASSERT_EQ(copy->GetBody().GetCount(), 1u);
    EXPECT_EQ(AsTest(copy->GetBody().GetNode(0))->value.GetValue(), 6.0f);
}

TEST_F(ExternProtoTest, RouteDefinitionsOfEnclosingBodyAreReindexed) {
    struct Case {
        std::vector<std::string> definitionFields;
        bool kept;
        uint16_t from;
    };
    for (const Case& c : {Case{{"x", "y"}, true, 0}, Case{{"y"}, false, 0}}) {
        World local;
        ProtoDefinition* e = local.Declare("Ext");
        e->AddField(3, core::FieldCode::SFFloat, "y");
        e->AddField(3, core::FieldCode::SFFloat, "x");
        core::MFURL url(local.root.Get());
        url.GetValue().emplace_back("lib.wrl");
        e->SetUrl(url);

        ProtoDefinition* q = local.Declare("Q");
        Proto* n = World::Make(e, q->GetBody());
        if (n->SetName("N") < 0)
            GTEST_SKIP() << "DEF names are not wired into the node base yet";
        auto* t = static_cast<TestNode*>(q->GetBody().CreateNode(kGroup));
        q->GetBody().NodeInsert(t);
        t->SetName("T");
        q->AddRouteDefinition(n->GetNameId(), 1, t->GetNameId(), kValue);

        ProtoDefinition* l = local.Declare(library->names, "Ext");
        for (const std::string& f : c.definitionFields)
            l->AddField(3, core::FieldCode::SFFloat, f);
        e->Resolve(l);
        ASSERT_EQ(q->GetRouteDefinitions().size(), c.kept ? 1u : 0u);
        if (c.kept)
            EXPECT_EQ(q->GetRouteDefinitions()[0]->GetSourceIndex(), c.from);
        else
            EXPECT_NE(
                local.Log().find("WARNING: Unable to create route from departureField 'Ext.x' in PROTO 'Q' "
                                 "as the field does not exist."),
                std::string::npos)
                << local.Log();
    }
}

} // namespace
} // namespace protos_test
