/*
 * Reads small VRML texts and checks what PROTO and EXTERNPROTO declarations turn into: default and
 * given values, IS links, names, routes and messages. A test loads a text into a VrmlTestWorld,
 * then looks at the top nodes, at the nodes in an instance's body and at the log. SizeOf, BodyNode
 * and SourceOfOnlyRoute do part of that looking and answer a fixed value or null when something is
 * absent, so a wrong structure fails a comparison. The fixture near the end adds a temporary
 * folder, because an EXTERNPROTO needs files to point at.
 */
#include "VrmlTestWorld.h"

#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/Proto.h"
#include "core/proto/ProtoDefinition.h"
#include "core/routes/IS.h"
#include "core/routes/Route.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace core::vrml_test {
namespace {

using ::testing::HasSubstr;

// Goes through ResolveProtoInstance first, so the size read is that of the Box in the body and not
// a field of the instance. Without a node, or without a "size" field of type SFVec3f, the answer
// is (-1, -1, -1), which no text here asks for, so the comparison fails instead of the test
// crashing.
Vec3<float> SizeOf(NodeBase* node) {
    NodeBase* box = ResolveProtoInstance(node);
    auto* size = box ? dynamic_cast<SF<Vec3<float>>*>(box->GetField(box->GetFieldIndex("size"))) : nullptr;
    return size ? size->GetValue() : Vec3<float>(-1, -1, -1);
}

// The unused "ignored" interface field has no IS in the body and must not cause a message; the log
// is expected to stay empty.
TEST(VrmlProto, InstancesTakeDefaultsAndGivenValuesThroughIS) {
    VrmlTestWorld world;
    ASSERT_TRUE(world.Read("#VRML V2.0 utf8\n"
                           "PROTO Block [ field SFVec3f dims 1 2 3  inputOnly SFFloat ignored ] {\n"
                           "  Box { size IS dims }\n"
                           "}\n"
                           "Block { }\n"
                           "DEF Big Block { dims 4 5 6 }\n"
                           "USE Big\n"))
        << world.Log();
    // The PROTO statement adds no top node, so the three are the plain Block, Big and the USE of
    // Big.
    ASSERT_EQ(world.Top().GetCount(), 3u);
    EXPECT_EQ(world.TopNode(0)->GetNodeType(), NodeTypeProto);
    EXPECT_EQ(SizeOf(world.TopNode(0)), Vec3<float>(1, 2, 3));
    EXPECT_EQ(SizeOf(world.TopNode(1)), Vec3<float>(4, 5, 6));
    // USE yields the very same node, so pointers are compared; a second instance with equal values
    // would not do.
    EXPECT_EQ(world.TopNode(2), world.TopNode(1));
    EXPECT_EQ(world.Log(), "");
}

TEST(VrmlProto, InterfaceAndISProblems) {
    // "loads" is the reader's answer. A bad declaration or a bad IS inside a PROTO is only logged
    // and the rest still loads, while an IS outside any PROTO body ends the reading with false.
    const struct {
        const char* body;
        bool loads;
        const char* message;
    } cases[] = {
        {"PROTO P [ field SFFloat a 1 field SFFloat a 2 ] { }\n", true, "Redeclaration of Proto field: a"},
        {"PROTO P [ field SFWhat a ] { }\n", true, "Proto field has unknown type: a"},
        {"PROTO P [ field SFFloat a 1 ] { Box { size IS a } }\n", true,
         "Parsed Illegal IS for field named a. Field types not compatible."},
        {"PROTO P [ field SFVec3f a 1 1 1 ] { Box { size IS b } }\n", true,
         "Parsed unknown IS field named b."},
        {"Box { size IS a }\n", false, "Internal error parsing IS field named a. Aborting."},
        // set_ and _changed forms name an inputOutput field in a PROTO body only, and only for IS.
        {"PROTO P [ ] { PointLight { set_on FALSE } }\n", true,
         "Field on named by its event form takes IS, not a value"},
        {"PROTO P [ eventIn SFFloat a ] { PointLight { set_on IS a } }\n", true,
         "Parsed Illegal IS for field named a. Field types not compatible."},
        {"PointLight { set_on FALSE }\n", true, "Parsed unknown field set_on, skipping...."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // A new world for each case keeps the log to that case's messages; with a shared one, an
        // earlier case could supply the text a later one looks for.
        VrmlTestWorld world;
        EXPECT_EQ(world.Read(std::string("#VRML V2.0 utf8\n") + c.body), c.loads);
        EXPECT_THAT(world.Log(), HasSubstr(c.message));
    }
}

// A node linked by IS into a body field that does not take its kind is refused as a written one is, for
// field and exposedField interfaces and for lists.
TEST(VrmlProto, NodesOfTheWrongKindAreRefusedThroughIS) {
    const struct {
        const char* proto;
        const char* field;
        const char* message;
    } cases[] = {
        {"PROTO P [ field SFNode app Material { diffuseColor 1 0 0 } ] { Shape { appearance IS app geometry Box {} } }",
         "appearance", "A Material node is not allowed in field 'appearance' of Shape"},
        {"PROTO P [ exposedField SFNode app Material { } ] { Shape { appearance IS app } }", "appearance",
         "A Material node is not allowed in field 'appearance' of Shape"},
        {"PROTO P [ field SFNode geo Appearance { } ] { Shape { geometry IS geo } }", "geometry",
         "A Appearance node is not allowed in field 'geometry' of Shape"},
        {"PROTO P [ field MFNode kids [ Material { } Transform { } ] ] { Group { children IS kids } }", "children",
         "A Material node is not allowed in field 'children' of Group"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proto);
        VrmlTestWorld world;
        // The declaration is followed by an instance, because the checks below look at the
        // instance's body and not at the declaration.
        ASSERT_TRUE(world.Read(std::string("#VRML V2.0 utf8\n") + c.proto + "\nP { }\n")) << world.Log();
        EXPECT_THAT(world.Log(), HasSubstr(c.message));
        NodeBase* body = ResolveProtoInstance(world.TopNode(0));
        ASSERT_NE(body, nullptr);
        NodeField* field = body->GetField(body->GetFieldIndex(c.field));
        // The field is either a single node or a list, and the cast decides which check applies. A
        // refused single node leaves the field empty; in the list case only the Material is
        // dropped, so one of the two children remains.
        if (auto* single = dynamic_cast<SFGenericNode*>(field)) {
            EXPECT_TRUE(single->IsEmpty());
        } else {
            auto* list = dynamic_cast<MFGenericNode*>(field);
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->GetCount(), 1u) << "the Transform stays";
            EXPECT_EQ(list->GetNode(0)->GetNodeType(), NodeTypeTransform);
        }
    }
}

// A prototype instanced inside its own body, here through a prototype declared in the body of an instance
// there, would hold the declaration that holds it: it reads as an unknown node, and nothing stays behind
// (the leak checker sees the rest).
TEST(VrmlProto, AnInstanceInsideItsOwnBodyThroughANestedDeclarationIsUnknown) {
    VrmlTestWorld world;
    // The reader's answer is not checked here, only what is logged and what is left in the world.
    world.Read("#VRML V2.0 utf8\n"
               "PROTO A [] { Group { } }\n"
               "PROTO B [] { Group { children [ A { PROTO C [] { Group { children [ B { } ] } } } ] } }\n"
               "B { }\n");
    EXPECT_THAT(world.Log(), HasSubstr("Parsed unknown node B"));
    // The outer B is still made. Only the B within the body of C, which is nested in B's own body,
    // is unknown.
    EXPECT_EQ(world.Top().GetCount(), 1u);
}

// Names do not cross into a PROTO body, so the USE of Outside fails there although the DEF stands
// earlier in the same text. That failure is logged and does not make the reading fail.
TEST(VrmlProto, ProtoBodyHasItsOwnNames) {
    VrmlTestWorld world;
    EXPECT_TRUE(world.Read("#VRML V2.0 utf8\n"
                           "DEF Outside Box { }\n"
                           "PROTO P [ ] { USE Outside }\n"
                           "PROTO Box [ ] { Sphere { } }\n"
                           "Box { }\n"));
    EXPECT_THAT(world.Log(), HasSubstr("Parsed a USE of unknown node Outside"));
    // A PROTO named like a node type wins over the table from its declaration on.
    EXPECT_EQ(world.TopNode(1)->GetNodeType(), NodeTypeProto);
}

// Steps down exactly one level, to a direct child of the instance's body, so nested instances are
// reached by calling it repeatedly. Null goes in and null comes out, as does a node that is not a
// Proto, which lets calls be chained without checks between them.
NodeBase* BodyNode(NodeBase* instance, size_t index) {
    auto* proto = dynamic_cast<Proto*>(instance);
    return proto ? proto->GetBody().GetNode(index) : nullptr;
}

// An IS whose body field has another access than its interface field is reported unless the body field is
// an exposedField, and the connection is made all the same: an event into the interface field reaches the
// body field in every case.
TEST(VrmlProto, ISAccessMismatchIsReportedAndStillConnects) {
    // "reported" is true where the access kinds differ and the body field is not an exposedField.
    // An eventIn linked to the exposedField "translation" differs too, yet passes without a
    // message.
    const struct {
        const char* interfaceField;
        const char* body;
        const char* bodyField;
        bool reported;
    } cases[] = {
        {"exposedField SFVec3f t 0 0 0", "Transform { set_translation IS t }", "translation", true},
        {"exposedField SFVec3f t 0 0 0", "Script { field SFVec3f f IS t }", "f", true},
        {"exposedField SFVec3f t 0 0 0", "Script { eventIn SFVec3f f IS t }", "f", true},
        {"eventIn SFVec3f t", "Transform { translation IS t }", "translation", false},
        {"eventIn SFVec3f t", "Script { eventIn SFVec3f f IS t }", "f", false},
        {"field SFVec3f t 0 0 0", "Script { field SFVec3f f IS t }", "f", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.interfaceField) + " / " + c.body);
        VrmlTestWorld world;
        ASSERT_TRUE(world.Read(std::string("#VRML V2.0 utf8\nPROTO P [ ") + c.interfaceField + " ] { " + c.body +
                               " }\nP { }\n"));
        EXPECT_EQ(world.Log().find("Access types not compatible") != std::string::npos, c.reported) << world.Log();
        NodeBase* instance = world.TopNode(0);
        NodeBase* body = BodyNode(instance, 0);
        ASSERT_TRUE(instance && body);
        // The event is sent to the interface field "t" of the instance and looked for in the
        // body's field. 4 5 6 differs from the 0 0 0 defaults, so finding it there shows that the
        // IS connection carried it.
        SF<Vec3<float>> value(Vec3<float>(4, 5, 6));
        instance->SetField(instance->GetFieldIndex("t"), &value);
        auto* field = dynamic_cast<SF<Vec3<float>>*>(body->GetField(body->GetFieldIndex(c.bodyField)));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->GetValue(), Vec3<float>(4, 5, 6));
    }
}

// A default value in a PROTO interface reads its USE names in the declaration's own names, as the body
// does: a node named outside is unknown there, one named earlier in the interface is found.
TEST(VrmlProto, InterfaceDefaultsUseTheDeclarationsNames) {
    VrmlTestWorld world;
    EXPECT_TRUE(world.Read("#VRML V2.0 utf8\n"
                           "DEF YellowMat Material { diffuseColor 1 1 0 }\n"
                           "PROTO P [ field SFNode app Appearance { material USE YellowMat }\n"
                           "          field SFNode own DEF Inner Material { }\n"
                           "          field SFNode again USE Inner ] { Shape { appearance IS app } }\n"
                           "P { }\n"));
    // Both halves matter: YellowMat has to be reported, while Inner, named by one interface
    // default and used by the next, must not be.
    EXPECT_THAT(world.Log(), HasSubstr("Parsed a USE of unknown node YellowMat"));
    EXPECT_EQ(world.Log().find("unknown node Inner"), std::string::npos) << world.Log();
}

// The source of the one route that ends at the node, IS connections aside; null unless there is one.
NodeBase* SourceOfOnlyRoute(NodeBase* node) {
    // An IS is also a Route, so it has to be sorted out by cast before counting. The source is
    // kept at the first plain route, and the count goes on: with two plain routes it ends at 2 and
    // the answer is null, which makes a doubled route fail just as a lacking one does. A null node
    // gives an empty list and so null.
    NodeBase* source = nullptr;
    int routes = 0;
    for (core::Route* route : node ? node->GetIncomingRoutes() : std::vector<core::Route*>())
        if (!dynamic_cast<core::IS*>(route) && ++routes == 1)
            source = route->GetSourceNode();
    return routes == 1 ? source : nullptr;
}

// Middle's body holds Src, A and B at indices 0, 1 and 2, with the chain Src to A to B. The routes
// end at nested Inner instances, and they have to be made anew for an instance of Middle at top
// level as well as for one buried inside Deepest and Outer.
TEST(VrmlProto, BodyRoutesToAndFromNestedInstancesReachEveryInstance) {
    VrmlTestWorld world;
    ASSERT_TRUE(world.Read("#VRML V2.0 utf8\n"
                           "PROTO Inner [ exposedField SFVec3f at 0 0 0 ] { Transform { translation IS at } }\n"
                           "PROTO Middle [ ] {\n"
                           "  DEF Src Transform { }\n"
                           "  DEF A Inner { }\n"
                           "  DEF B Inner { }\n"
                           "  ROUTE A.at_changed TO B.set_at\n"
                           "  ROUTE Src.translation_changed TO A.set_at\n"
                           "}\n"
                           "PROTO Outer [ ] { Group { children [ Middle { } ] } }\n"
                           "PROTO Deepest [ ] { Outer { } }\n"
                           "Middle { }\n"
                           "Deepest { }\n"))
        << world.Log();
    ASSERT_EQ(world.Top().GetCount(), 2u);
    // The cast is unchecked and relies on top node 0 being an instance of the PROTO Middle.
    auto* declaration = static_cast<Proto*>(world.TopNode(0))->GetProtoDefinition();
    EXPECT_EQ(declaration->GetRouteDefinitions().size(), 2u);
    // Recorded, not made live between the declaration's own nodes.
    EXPECT_EQ(declaration->GetBody().GetNode(1)->GetIncomingRouteCount(), 0u);
    EXPECT_EQ(declaration->GetBody().GetNode(2)->GetIncomingRouteCount(), 0u);

    // From the Deepest instance, the first step gives the Outer instance in its body and the
    // second the Group in Outer's body. The Middle instance is then the first child of that Group.
    NodeBase* group = BodyNode(BodyNode(world.TopNode(1), 0), 0);
    ASSERT_NE(group, nullptr);
    NodeBase* deep = static_cast<MFGenericNode*>(group->GetField(group->GetFieldIndex("children")))->GetNode(0);
    for (NodeBase* middle : {world.TopNode(0), deep}) {
        SCOPED_TRACE(middle == deep ? "three levels down" : "top level");
        // Checked before the comparisons, since two nulls would compare equal and hide a body that
        // is missing.
        ASSERT_NE(BodyNode(middle, 2), nullptr);
        // Source and target are both taken from the same instance, so a route that leads from the
        // declaration's nodes or from the other Middle would fail here.
        EXPECT_EQ(SourceOfOnlyRoute(BodyNode(middle, 1)), BodyNode(middle, 0));
        EXPECT_EQ(SourceOfOnlyRoute(BodyNode(middle, 2)), BodyNode(middle, 1));
    }
}

// Gives each test its own folder and a world whose registry has the VRML reader as a model loader,
// so that files named by an EXTERNPROTO can be loaded. The folder and the files made through Write
// are removed afterwards.
class VrmlExternProtoTest : public ::testing::Test {
protected:
    VrmlExternProtoTest() {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char folder[] = "/tmp/vrmlexternXXXXXX";
        dir = mkdtemp(folder);
        world.registry.RegisterModule(kModuleModelLoader, &CreateVRMLReader);
    }
    ~VrmlExternProtoTest() override {
        // The files go first, because rmdir removes only an empty directory.
        for (const std::string& file : files)
            std::remove(file.c_str());
        rmdir(dir.c_str());
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir + "/" + name;
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // a reader opens the path.
        std::ofstream(path) << text;
        files.push_back(path);
        return path;
    }

    VrmlTestWorld world;
    std::string dir;
    std::vector<std::string> files;
};

// A has no fragment and takes the first PROTO of the file. B's first address does not exist, so
// the next one is tried, where the fragment picks Second. C finds nothing and is reported though
// it is never instanced.
TEST_F(VrmlExternProtoTest, ResolvesByFragmentAndLoadsEachFileOnce) {
    Write("lib.wrl", "#VRML V2.0 utf8\n"
                     "PROTO First [ field SFVec3f s 1 1 1 ] { Box { size IS s } }\n"
                     "PROTO Second [ field SFVec3f s 2 2 2 ] { Box { size IS s } }\n");
    const std::string main =
        Write("main.wrl", "#VRML V2.0 utf8\n"
                          "EXTERNPROTO A [ field SFVec3f s ] \"lib.wrl\"\n"
                          "EXTERNPROTO B [ field SFVec3f s ] [ \"missing.wrl\" \"lib.wrl#Second\" ]\n"
                          "EXTERNPROTO C [ ] \"nothing.wrl\"\n"
                          "A { } B { s 3 3 3 }\n");
    // The relative names in the EXTERNPROTO statements are looked up from this base, which ends in
    // a slash so that the folder itself stays part of the path.
    world.root->SetBaseUrl(dir + "/");
    EXPECT_TRUE(world.ReadFile(main)) << world.Log();
    ASSERT_EQ(world.Top().GetCount(), 2u);
    EXPECT_EQ(SizeOf(world.TopNode(0)), Vec3<float>(1, 1, 1));
    // The given 3 3 3 has to replace the default 2 2 2 that stands in the library file.
    EXPECT_EQ(SizeOf(world.TopNode(1)), Vec3<float>(3, 3, 3));
    EXPECT_THAT(world.Log(),
                HasSubstr("Could not find definition of EXTERNPROTO called C in file nothing.wrl"));
}

// The definition of Me points at the file being read, which again declares Me only as an
// EXTERNPROTO. The search has to give up with a message instead of loading the file without end,
// and the file itself still counts as read.
TEST_F(VrmlExternProtoTest, ChainBackToTheFileStops) {
    const std::string self = Write("self.wrl", "#VRML V2.0 utf8\n"
                                               "EXTERNPROTO Me [ ] \"self.wrl#Me\"\n"
                                               "Me { }\n");
    world.root->SetBaseUrl(dir + "/");
    EXPECT_TRUE(world.ReadFile(self));
    EXPECT_THAT(world.Log(), HasSubstr("Could not find definition of EXTERNPROTO called Me"));
}

} // namespace
} // namespace core::vrml_test
