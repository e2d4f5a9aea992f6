#include "X3DTestEnv.h"

#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/Proto.h"
#include "core/proto/ProtoDefinition.h"
#include "core/routes/IS.h"
#include "core/routes/Route.h"

#include <gtest/gtest.h>

namespace iotest {
namespace {

using core::NodeBase;

// A prototype whose body Box takes its size from the interface.
const char* const kSizedBox = "<ProtoDeclare name='SizedBox'><ProtoInterface>"
                              "<field name='boxSize' type='SFVec3f' accessType='inputOutput' value='1 1 1'/>"
                              "<field name='extra' type='SFVector' accessType='inputOutput'/>"
                              "<field name='late' type='SFFloat' accessType='outputOnly'/>"
                              "</ProtoInterface><ProtoBody>"
                              "<Box DEF='Inside' containerField='proxy'><IS>"
                              "<connect nodeField='size' protoField='boxSize'/></IS></Box>"
                              "</ProtoBody></ProtoDeclare>";

core::Vec3<float> BoxSize(NodeBase* instance) {
    auto* proto = dynamic_cast<core::Proto*>(instance);
    NodeBase* box = proto ? proto->GetFirstBodyNode() : nullptr;
    if (!box)
        return {-1, -1, -1};
    return static_cast<core::SF<core::Vec3<float>>*>(X3DTestEnv::Field(box, "size"))->GetValue();
}

struct X3DPrototypeTest : ::testing::Test {
    X3DPrototypeTest() { env.EnableContentMessages(); }
    X3DTestEnv env;
};

TEST_F(X3DPrototypeTest, InstanceTakesFieldValuesThroughIS) {
    ASSERT_TRUE(env.LoadScene(std::string(kSizedBox) +
                              "<Shape DEF='S'><ProtoInstance name='SizedBox' DEF='P'>"
                              "<fieldValue name='boxSize' value='2 3 4'/><fieldValue name='late' value='5'/>"
                              "</ProtoInstance></Shape>"
                              "<Shape DEF='T'><ProtoInstance name='SizedBox'/></Shape>"
                              "<Shape DEF='U'><ProtoInstance USE='P'/></Shape>"));
    EXPECT_TRUE(env.LogHas("Unknown FieldType: SFVector"));
    NodeBase* given = X3DTestEnv::SFNodeOf(env.Def("S"), "geometry");
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->GetNodeType(), core::NodeTypeProto);
    EXPECT_EQ(BoxSize(given), core::Vec3<float>(2, 3, 4));
    EXPECT_EQ(BoxSize(X3DTestEnv::SFNodeOf(env.Def("T"), "geometry")), core::Vec3<float>(1, 1, 1));
    EXPECT_EQ(X3DTestEnv::SFNodeOf(env.Def("U"), "geometry"), given);
    auto* declaration = dynamic_cast<core::Proto*>(given)->GetProtoDefinition();
    EXPECT_EQ(declaration->GetFieldCount(), 2u); // the unknown type declared nothing
}

TEST_F(X3DPrototypeTest, BodyIsItsOwnScopeAndKeepsItsRoutes) {
    ASSERT_TRUE(env.LoadScene("<Coordinate DEF='Outer'/>"
                              "<ProtoDeclare name='Relay'><ProtoBody>"
                              "<Coordinate DEF='A'/><Coordinate DEF='B'/><Coordinate USE='Outer'/>"
                              "<ROUTE fromNode='A' fromField='point' toNode='B' toField='point'/>"
                              "</ProtoBody><Bogus/></ProtoDeclare>"
                              "<ProtoInstance name='Relay' DEF='R'/>"));
    EXPECT_TRUE(env.LogHas("Parsed a USE of unknown node Outer near line"));
    EXPECT_TRUE(env.LogHas("X3DParser::_ParseProtoDeclaration unhandled child: Bogus near line"));
    auto* instance = dynamic_cast<core::Proto*>(env.Def("R"));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetProtoDefinition()->GetRouteDefinitions().size(), 1u);
    EXPECT_EQ(instance->GetBody().GetCount(), 2u);
    NodeBase* copyB = instance->GetBody().GetNode(1);
    EXPECT_EQ(copyB->GetIncomingRouteCount(), 1u);
}

TEST_F(X3DPrototypeTest, DeclarationWithoutANameIsSkippedAndTheRestLoads) {
    for (const char* declaration :
         {"<ProtoDeclare><ProtoBody><Box/></ProtoBody></ProtoDeclare>",
          "<ProtoDeclare name=''><ProtoBody><Box/></ProtoBody></ProtoDeclare>",
          "<ExternProtoDeclare name='' url='\"lib.x3d#B\"'/>"}) {
        X3DTestEnv local;
        ASSERT_TRUE(local.LoadScene(std::string(declaration) + "<Transform DEF='T'/>")) << declaration;
        EXPECT_TRUE(local.LogHas("ProtoDeclare without a name near line")) << declaration;
        EXPECT_NE(local.Def("T"), nullptr) << declaration;
        EXPECT_TRUE(local.world->GetNamespace(false)->GetProtoList().GetDeclarations().empty()) << declaration;
    }
}

NodeBase* BodyNode(NodeBase* instance, size_t index) {
    auto* proto = dynamic_cast<core::Proto*>(instance);
    return proto ? proto->GetBody().GetNode(index) : nullptr;
}

// The source of the one route that ends at the node, IS connections aside; null unless there is one.
NodeBase* SourceOfOnlyRoute(NodeBase* node) {
    NodeBase* source = nullptr;
    int routes = 0;
    for (core::Route* route : node ? node->GetIncomingRoutes() : std::vector<core::Route*>())
        if (!dynamic_cast<core::IS*>(route) && ++routes == 1)
            source = route->GetSourceNode();
    return routes == 1 ? source : nullptr;
}

TEST_F(X3DPrototypeTest, BodyRoutesToAndFromNestedInstancesReachEveryInstance) {
    ASSERT_TRUE(env.LoadScene(
        "<ProtoDeclare name='Inner'><ProtoInterface>"
        "<field name='at' type='SFVec3f' accessType='inputOutput' value='0 0 0'/></ProtoInterface>"
        "<ProtoBody><Transform><IS><connect nodeField='translation' protoField='at'/></IS></Transform>"
        "</ProtoBody></ProtoDeclare>"
        "<ProtoDeclare name='Middle'><ProtoBody>"
        "<Transform DEF='Src'/>"
        "<ProtoInstance name='Inner' DEF='A'/><ProtoInstance name='Inner' DEF='B'/>"
        "<ROUTE fromNode='A' fromField='at_changed' toNode='B' toField='set_at'/>"
        "<ROUTE fromNode='Src' fromField='translation_changed' toNode='A' toField='set_at'/>"
        "</ProtoBody></ProtoDeclare>"
        "<ProtoDeclare name='Outer'><ProtoBody><Group><ProtoInstance name='Middle'/></Group>"
        "</ProtoBody></ProtoDeclare>"
        "<ProtoDeclare name='Deepest'><ProtoBody><ProtoInstance name='Outer'/></ProtoBody></ProtoDeclare>"
        "<ProtoInstance name='Middle' DEF='M'/><ProtoInstance name='Deepest' DEF='D'/>"));
    auto* declaration = dynamic_cast<core::Proto*>(env.Def("M"))->GetProtoDefinition();
    EXPECT_EQ(declaration->GetRouteDefinitions().size(), 2u);
    // Recorded, not made live between the declaration's own nodes.
    EXPECT_EQ(declaration->GetBody().GetNode(1)->GetIncomingRouteCount(), 0u);
    EXPECT_EQ(declaration->GetBody().GetNode(2)->GetIncomingRouteCount(), 0u);

    NodeBase* group = BodyNode(BodyNode(env.Def("D"), 0), 0);
    ASSERT_NE(group, nullptr);
    NodeBase* deep = static_cast<core::MFGenericNode*>(X3DTestEnv::Field(group, "children"))->GetNode(0);
    for (NodeBase* middle : {env.Def("M"), deep}) {
        SCOPED_TRACE(middle == deep ? "three levels down" : "top level");
        ASSERT_NE(BodyNode(middle, 2), nullptr);
        EXPECT_EQ(SourceOfOnlyRoute(BodyNode(middle, 1)), BodyNode(middle, 0));
        EXPECT_EQ(SourceOfOnlyRoute(BodyNode(middle, 2)), BodyNode(middle, 1));
    }
}

TEST_F(X3DPrototypeTest, ConnectToAMissingFieldEndsTheISElement) {
    ASSERT_TRUE(
        env.LoadScene("<ProtoDeclare name='P'><ProtoInterface>"
                      "<field name='s' type='SFVec3f' accessType='inputOutput' value='7 7 7'/>"
                      "</ProtoInterface><ProtoBody><Box><IS>"
                      "<connect nodeField='size' protoField='missing'/>"
                      "<connect nodeField='size' protoField='s'/></IS></Box></ProtoBody></ProtoDeclare>"
                      "<ProtoInstance name='P' DEF='I'/>"));
    EXPECT_TRUE(env.LogHas("Parsed unknown IS field named missing near line"));
    EXPECT_EQ(BoxSize(env.Def("I")), core::Vec3<float>(2, 2, 2)); // the Box default: no connection made
}

TEST_F(X3DPrototypeTest, ExternProtoResolvesFromTheFirstUrlThatLoads) {
    env.WriteFile("lib.x3d",
                  X3DTestEnv::Document("<ProtoDeclare name='First'><ProtoBody><Sphere/></ProtoBody>"
                                       "</ProtoDeclare>" +
                                       std::string(kSizedBox)));
    ASSERT_TRUE(
        env.LoadScene("<ExternProtoDeclare name='SizedBox' url='\"missing.x3d\" \"lib.x3d#SizedBox\"'>"
                      "<field name='boxSize' type='SFVec3f' accessType='inputOutput'/>"
                      "</ExternProtoDeclare>"
                      "<Shape DEF='S'><ProtoInstance name='SizedBox' containerField='geometry'>"
                      "<fieldValue name='boxSize' value='3 3 3'/></ProtoInstance></Shape>"));
    EXPECT_FALSE(env.LogHas("Could not find definition of EXTERNPROTO")) << env.registry.GetLogText();
    EXPECT_EQ(BoxSize(X3DTestEnv::SFNodeOf(env.Def("S"), "geometry")), core::Vec3<float>(3, 3, 3));
}

TEST_F(X3DPrototypeTest, UnresolvableExternProtoIsReportedAtItsElementAndAfterTheLoad) {
    ASSERT_TRUE(env.LoadScene("<ExternProtoDeclare name='Gone' url='\"nowhere.x3d\" \"never.x3d\"'/>"));
    const std::string log = env.registry.GetLogText();
    const std::string warning = "Could not find definition of EXTERNPROTO called Gone in file nowhere.x3d";
    const size_t first = log.find(warning);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_NE(log.find(warning, first + 1), std::string::npos);
}

TEST_F(X3DPrototypeTest, PrototypeFilesNamingEachOtherStopWithAWarning) {
    env.WriteFile(
        "a.x3d", X3DTestEnv::Document("<ExternProtoDeclare name='B' url='\"b.x3d\"'/>"
                                      "<ProtoDeclare name='A'><ProtoBody><Box/></ProtoBody></ProtoDeclare>"));
    env.WriteFile(
        "b.x3d", X3DTestEnv::Document("<ExternProtoDeclare name='A' url='\"a.x3d\"'/>"
                                      "<ProtoDeclare name='B'><ProtoBody><Box/></ProtoBody></ProtoDeclare>"));
    ASSERT_TRUE(
        env.LoadScene("<ExternProtoDeclare name='A' url='\"a.x3d\"'/><ProtoInstance name='A' DEF='I'/>"));
    EXPECT_TRUE(env.LogHas("leads back to a file that is being read"));
    auto* instance = dynamic_cast<core::Proto*>(env.Def("I"));
    ASSERT_NE(instance, nullptr);
    EXPECT_FALSE(instance->IsPending());
}

TEST_F(X3DPrototypeTest, ShaderElementDeclaresItsFields) {
    ASSERT_TRUE(env.LoadScene("<ComposedShader DEF='C' language='GLSL'>"
                              "<field name='scale' type='SFFloat' accessType='inputoutput' value='2.5'/>"
                              "<field name='scale' type='SFFloat' accessType='initializeOnly'/>"
                              "<field name='odd' type='SFFloat' accessType='eventIn'/>"
                              "</ComposedShader>"));
    NodeBase* shader = env.Def("C");
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(env.LogHas("Redeclaration of Shader field: scale"));
    EXPECT_TRUE(env.LogHas("Illegal EventType: eventIn"));
    auto* scale = static_cast<core::SF<float>*>(X3DTestEnv::Field(shader, "scale"));
    ASSERT_NE(scale, nullptr);
    EXPECT_FLOAT_EQ(scale->GetValue(), 2.5f);
    EXPECT_NE(X3DTestEnv::Field(shader, "odd"), nullptr);
}

} // namespace
} // namespace iotest
