// The walk and export flow the scene writers share, seen through a writer that outlines what it is given.
#include "io/support/IoTestEnv.h"

#include "core/fields/FieldCodes.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/Proto.h"
#include "core/proto/ProtoDefinition.h"
#include "io/SceneReaders.h"
#include "io/SceneWriterBase.h"
#include "io/vrml/VRMLExporter.h"
#include "io/vrml/VRMLParser.h"
#include "io/x3d/X3DExporter.h"
#include "nodes/structure/Inline.h"

#include <gtest/gtest.h>

#include <ostream>

namespace iotest {
namespace {

using core::NodeBase;

// Writes "DEF name Type { field field ... }" per node, nested values inline, one line per route.
class OutlineWriter : public core::SceneWriterBase {
public:
    using SceneWriterBase::SceneWriterBase;

    bool CanHandle(const std::string&, const std::string&) override { return true; }
    void AddMediaTypes(std::vector<core::MediaType>&) override {}

    // Answers that the two side file hooks below give back. A test sets them before Export, and
    // they only count in a binary export.
    bool sideOpens = true;
    bool sideCloses = true;

protected:
    // The "doc" line marks output that came through the document path. The outlines expected from
    // ExportToString have no such line, so string export goes around this method.
    void _WriteDocument(NodeBase* root) override {
        _Out() << "doc\n";
        _WriteScene(root);
    }
    // The body goes through the same _WriteNode as the scene. Each node ends in " }" and the
    // declaration adds its own brace and newline, which gives "proto P { Box { size IS 0 }}" and
    // then a line break.
    void _WriteProtoDeclaration(core::ProtoDefinition& declaration) override {
        _Out() << "proto " << declaration.GetName() << " {";
        for (const core::SPtr<NodeBase>& node : declaration.GetBody().GetNodes())
            _WriteNode(node.Get());
        _WriteRouteDefinitions(declaration);
        _Out() << "}\n";
    }
    // Recursive walk over one node and what it holds. _DefUse decides first whether this visit
    // writes the node in full, with or without a name, or only refers to an earlier visit.
    void _WriteNode(NodeBase* node) override {
        std::string name;
        const DefUse kind = _DefUse(*node, name);
        // Returning before the fields are touched keeps a shared node's content, and the
        // collecting of its routes, to the first visit.
        if (kind == DefUse::Use) {
            _Out() << " USE " << name;
            return;
        }
        _Out() << (kind == DefUse::Def ? " DEF " + name + " " : std::string(" ")) << NodeTypeName(*node)
               << " {";
        // Routes are only gathered here, while the walk passes the node. They come out through
        // _WriteRoute after the nodes, when the DEF names at both ends have been written.
        _CollectRoutes(*node);
        for (const FieldEntry& entry : _ChooseFields(*node)) {
            // Only the field's name is written, not a plain value, so "translation 1 2 3" shows up
            // as " translation". That is enough to see which fields were chosen.
            _Out() << " " << entry.description->GetName();
            // A connection is the position of a field in the declaration's interface: for P [ s, b
            // ] a connection to s reads " IS 0".
            for (uint16_t connection : entry.connections)
                _Out() << " IS " << connection;
            // The type code picks the cast, so it has to be tested before the field is treated as
            // a node field. An empty single node field leaves just its name in the outline.
            if (entry.field->GetType() == core::FieldCode::SFNode) {
                if (NodeBase* child = static_cast<core::SFGenericNode*>(entry.field)->GetNode())
                    _WriteNode(child);
            } else if (entry.field->GetType() == core::FieldCode::MFNode) {
                for (const core::SPtr<NodeBase>& child :
                     static_cast<core::MFGenericNode*>(entry.field)->GetNodes())
                    _WriteNode(child.Get());
            }
        }
        _Out() << " }";
    }
    // The newline comes before the route, not after it, so an outline without routes ends right at
    // its last node and one with routes can be searched for "\nROUTE".
    void _WriteRoute(const RouteText& route) override {
        _Out() << "\n"
               << (route.comment ? "#" : "") << "ROUTE " << route.sourceNode << "." << route.sourceField
               << " TO " << route.destinationNode << "." << route.destinationField;
    }
    bool _OpenSideFile(const std::string&) override { return sideOpens; }
    bool _CloseSideFile() override { return sideCloses; }
};

// Fixture with one world per test: Read parses into it, the test may then change nodes in place,
// and Outline shows what the shared writer code makes of the result.
struct SceneWriterBaseTest : ::testing::Test {
    bool Read(const std::string& body) {
        core::SPtr<core::VRMLParser> parser(new core::VRMLParser(&env.registry));
        return parser->LoadString("#VRML V2.0 utf8\n" + body, &env.world->GetChildren(), true);
    }
    // Makes a new writer for each call, so names and visits recorded during one walk cannot turn a
    // DEF into a USE in the next.
    std::string Outline(bool writeProtos = true) {
        core::SPtr<OutlineWriter> writer(new OutlineWriter(&env.registry));
        return writer->ExportToString(env.world.Get(), writeProtos);
    }
    IoTestEnv env;
};

// Covers a node shared by name and one shared without a name. In both cases the first place
// visited must carry the DEF and the later one the USE.
TEST_F(SceneWriterBaseTest, DefUseAndSharedNodesFollowTheWalk) {
    ASSERT_TRUE(Read("DEF M Material { }\n"
                     "Shape { appearance Appearance { material USE M } geometry DEF B Box { } }\n"
                     "Shape { appearance Appearance { material USE M } geometry USE B }\n"));
    // Shared without a name: the writer names it, so the sharing reads back.
    NodeBase* shape = env.world->GetChildren().GetNode(1);
    // Reaches the Box through the first Shape, which is child 1 because the Material is child 0.
    // The second Shape holds the same Box, so removing the name here leaves it nameless in both
    // places.
    static_cast<core::SFGenericNode*>(shape->GetField(shape->GetFieldIndex("geometry")))
        ->GetNode()
        ->RemoveName();
    // M keeps its own name, while the nameless Box gets "kel_shared1" where the walk first meets
    // it and the second Shape refers to that name.
    EXPECT_EQ(Outline(), " DEF M Material { }"
                         " Shape { appearance Appearance { material USE M } geometry DEF kel_shared1 Box { } }"
                         " Shape { appearance Appearance { material USE M } geometry USE kel_shared1 }");
}

// A link the walk never writes (here an Inline's loaded content) does not make a node shared.
TEST_F(SceneWriterBaseTest, LinksTheWalkDoesNotWriteNameNothing) {
    ASSERT_TRUE(Read("Transform { children Shape { } }\n"
                     "Inline { }\n"));
    NodeBase* transform = env.world->GetChildren().GetNode(0);
    NodeBase* shape = static_cast<core::MFGenericNode*>(transform->GetField(transform->GetFieldIndex("children")))
                          ->GetNode(0);
    auto* holder = dynamic_cast<core::Inline*>(env.world->GetChildren().GetNode(1));
    ASSERT_TRUE(holder);
    // Gives the Shape a second parent without adding a second place in the written text.
    holder->GetContent().AddNode(shape);
    // The test means something only if the parent count really is 2: a writer that judged sharing
    // by that count would put a made-up DEF on the Shape.
    ASSERT_EQ(shape->GetParentCount(), 2u);
    EXPECT_EQ(Outline(), " Transform { children Shape { } } Inline { }");
}

// The Transform sets scale and children to values equal to their defaults and the Box does the
// same with size, so of these fields only translation may appear.
TEST_F(SceneWriterBaseTest, OnlyFieldsThatDifferFromTheirDefaultsAreChosen) {
    ASSERT_TRUE(Read("Transform { translation 1 2 3 scale 1 1 1 children [ ] }\n"
                     "Box { size 2 2 2 }\n"
                     "PixelTexture { }\n"));
    // An image never counts as equal, so it is always written.
    EXPECT_EQ(Outline(), " Transform { translation } Box { } PixelTexture { image }");
}

// An instance is compared with its declaration's defaults: "P { }" has s at 1 1 1 and lists
// nothing, while "P { s 2 2 2 }" lists s. In neither instance does b appear, as it stays TRUE.
TEST_F(SceneWriterBaseTest, DeclarationsAndConnectionsOnlyWhenAsked) {
    ASSERT_TRUE(Read("PROTO P [ field SFVec3f s 1 1 1 field SFBool b TRUE ] { Box { size IS s } }\n"
                     "P { }\n"
                     "P { s 2 2 2 }\n"));
    EXPECT_EQ(Outline(true), "proto P { Box { size IS 0 }}\n P { } P { s }");
    // Without declarations the instances are still written as nodes under the prototype's name;
    // only the "proto" block is gone.
    EXPECT_EQ(Outline(false), " P { } P { s }");
}

// Two routes leave T, and only the one to J loses the name at its end. That shows the writer drops
// single routes and goes on with the others.
TEST_F(SceneWriterBaseTest, RouteWithAnUnnamedEndIsReportedNotWritten) {
    ASSERT_TRUE(Read("DEF T Coordinate { }\n"
                     "DEF I Coordinate { }\n"
                     "DEF J Coordinate { }\n"
                     "ROUTE T.point_changed TO I.set_point\n"
                     "ROUTE T.point_changed TO J.set_point\n"));
    // Child 2 is J. The route stays in the graph after the name is gone, so the writer still meets
    // it and has to leave it out.
    env.world->GetChildren().GetNode(2)->RemoveName();
    const std::string outline = Outline();
    // The file's point_changed and set_point come back as plain "point", because the writer names
    // the field and not its events.
    EXPECT_NE(outline.find("\nROUTE T.point TO I.point"), std::string::npos) << outline;
    EXPECT_EQ(outline.find("TO J"), std::string::npos) << outline;
    // First and last match being the same place means "ROUTE" occurs once, so the other route was
    // not written in some other form, such as behind a "#".
    EXPECT_EQ(outline.find("ROUTE"), outline.rfind("ROUTE")) << outline;
    EXPECT_NE(env.registry.GetLogText().find("ROUTE from field 'point' to field 'point' not "
                                             "written: a node at one of its ends has no DEF name"),
              std::string::npos);
}

// An empty name is not the same as no name. RemoveName leaves a node whose routes cannot be
// written; SetName("") gives it a name id, from which the writer can build a name.
TEST_F(SceneWriterBaseTest, EmptyNamesAreGeneratedAndSingleNodesWriteTheirRoutes) {
    ASSERT_TRUE(Read("DEF T Coordinate { }\n"
                     "DEF I Coordinate { }\n"
                     "ROUTE T.point_changed TO I.set_point\n"));
    NodeBase* target = env.world->GetChildren().GetNode(1);
    target->RemoveName();
    const int64_t id = target->SetName("");
    // A negative id would mean that no name was registered, and the text built from it below would
    // be meaningless.
    ASSERT_GE(id, 0);
    // The made-up name follows from the id, so id 7 would be written as "kel_7". This differs from
    // the "kel_shared" names given to nodes that have no id at all.
    const std::string name = "kel_" + std::to_string(id);
    EXPECT_EQ(Outline(),
              " DEF T Coordinate { } DEF " + name + " Coordinate { }\nROUTE T.point TO " + name + ".point");
    // One node on its own: itself and the routes that end at it.
    core::SPtr<OutlineWriter> writer(new OutlineWriter(&env.registry));
    // T itself is not outlined, since it lies outside the exported node, but the route that ends
    // at the target still names it as its source.
    EXPECT_EQ(writer->ExportToString(target, false),
              " DEF " + name + " Coordinate { }\nROUTE T.point TO " + name + ".point");
}

// Runs Export with each combination of main file and side file outcome, and checks that the return
// value and the log tell the same story.
TEST_F(SceneWriterBaseTest, FileOutcomeIsLoggedAfterBothFilesAreClosed) {
    ASSERT_TRUE(Read("Group { }\n"));
    struct Case {
        const char* name;
        std::string path;
        bool binary;
        bool sideOpens;
        bool sideCloses;
        bool written;
    };
    // Every row has its own path, so a "Wrote file" message can belong to that row only. The
    // binary flag brings the side file into play: rows d and e fail through it, while row f has
    // the same hooks failing and still succeeds.
    const Case cases[] = {
        {"plain", env.home.Root() + "/a.wrl", false, true, true, true},
        {"with side file", env.home.Root() + "/b.wrl", true, true, true, true},
        {"missing folder", env.home.Root() + "/no/such/c.wrl", false, true, true, false},
        {"side file not created", env.home.Root() + "/d.wrl", true, false, true, false},
        {"side file not closed", env.home.Root() + "/e.wrl", true, true, false, false},
        // The side file of a plain export is none of its business.
        {"plain ignores side file", env.home.Root() + "/f.wrl", false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the log before the row runs. Otherwise the last row, which succeeds after three
        // failures, would still find their "Unable to write file." text.
        env.registry.TakeLogText();
        core::SPtr<OutlineWriter> writer(new OutlineWriter(&env.registry));
        writer->sideOpens = c.sideOpens;
        writer->sideCloses = c.sideCloses;
        EXPECT_EQ(writer->Export(c.path, env.world.Get(), true, c.binary), c.written);
        const std::string log = env.registry.GetLogText();
        // Exactly one of the two messages must be there: success names the path, failure gives the
        // general text, and neither may appear beside the other.
        EXPECT_EQ(log.find("Wrote file " + c.path) != std::string::npos, c.written) << log;
        EXPECT_EQ(log.find("Unable to write file.") != std::string::npos, !c.written) << log;
    }
}

// URL and script list codes are written under the string type names a scene file uses for them.
// Codes without a name, 56 and -1 included, must give the fallback text.
TEST_F(SceneWriterBaseTest, TypeNamesOfDeclarations) {
    const std::pair<int, const char*> cases[] = {
        {core::FieldCode::SFBool, "SFBool"},
        {core::FieldCode::SFURL, "SFString"},
        {core::FieldCode::MFURL, "MFString"},
        {core::FieldCode::MFScript, "MFString"},
        {core::FieldCode::MFMatrix4d, "MFMatrix4d"},
        {core::FieldCode::SFScript, "unknown field type"},
        {core::FieldCode::MFImage, "unknown field type"},
        {56, "unknown field type"},
        {-1, "unknown field type"},
    };
    // The names are C strings, so they are compared by content, not by pointer; a failure prints
    // the code.
    for (const auto& [code, name] : cases)
        EXPECT_STREQ(core::SceneWriterBase::FieldTypeName(code), name) << code;
}

// The field s of every Shape's geometry, in file order, through groups and prototype instance bodies.
void GeometryFields(NodeBase* node, std::vector<core::NodeField*>& fields) {
    if (!node)
        return;
    // Must come before the field lookups: an instance is looked into through its first body node,
    // not through its own interface. For "O { }" in the nested case this leads to the body's Group
    // and on to its two Shapes.
    if (node->GetNodeType() == core::NodeTypeProto) {
        GeometryFields(static_cast<core::Proto*>(node)->GetFirstBodyNode(), fields);
        return;
    }
    // The lookup is tried on any node type and relies on a null field where the type has no
    // geometry.
    if (core::NodeField* geometry = node->GetField(node->GetFieldIndex("geometry"))) {
        NodeBase* shape = static_cast<core::SFGenericNode*>(geometry)->GetNode();
        // A geometry that is missing still takes a place in the list, as null, so later entries
        // keep the same index in the original and the read back world.
        fields.push_back(shape ? shape->GetField(shape->GetFieldIndex("s")) : nullptr);
        return;
    }
    core::NodeField* children = node->GetField(node->GetFieldIndex("children"));
    if (children && children->GetType() == core::FieldCode::MFNode)
        for (const core::SPtr<NodeBase>& child : static_cast<core::MFGenericNode*>(children)->GetNodes())
            GeometryFields(child.Get(), fields);
}

// Starts the walk at each top-level node and joins the results in one list. The pointers belong to
// the nodes, so the world must outlive the list.
std::vector<core::NodeField*> GeometryFields(core::RootNode& world) {
    std::vector<core::NodeField*> fields;
    for (const core::SPtr<NodeBase>& node : world.GetChildren().GetNodes())
        GeometryFields(node.Get(), fields);
    return fields;
}

// Declarations go first and nodes after them, so an instance of a declaration whose name comes again
// later in its list would bind to the later one on reading back.
TEST_F(SceneWriterBaseTest, InstanceOfARepeatedDeclarationNameReadsBackOnItsDeclaration) {
    // CreateSceneFromString picks a reader by encoding name, so the readers have to be registered
    // before the first case is loaded.
    core::RegisterSceneReaders(env.registry);
    struct Case {
        const char* name;
        const char* encoding;
        const char* world;
    };
    // Declarations that share a name give s different types, so a wrong binding shows in the type.
    // In the first case "A { s 2 2 }" is an SFVec2f; bound to the later A it would be an SFVec3f.
    const Case cases[] = {
        {"VRML", "vrml",
         "#VRML V2.0 utf8\n"
         "PROTO A [ exposedField SFVec2f s 1 1 ] { Box {} }\n"
         "Shape { geometry A { s 2 2 } }\n"
         "PROTO A [ exposedField SFVec3f s 1 1 1 ] { Box {} }\n"
         "Shape { geometry A { s 3 3 3 } }\n"},
        {"X3D", "x3d",
         "<X3D><Scene>"
         "<ProtoDeclare name='A'><ProtoInterface>"
         "<field name='s' type='SFVec2f' accessType='inputOutput' value='1 1'/></ProtoInterface>"
         "<ProtoBody><Box/></ProtoBody></ProtoDeclare>"
         "<Shape><ProtoInstance name='A' containerField='geometry'>"
         "<fieldValue name='s' value='2 2'/></ProtoInstance></Shape>"
         "<ProtoDeclare name='A'><ProtoInterface>"
         "<field name='s' type='SFVec3f' accessType='inputOutput' value='1 1 1'/></ProtoInterface>"
         "<ProtoBody><Box/></ProtoBody></ProtoDeclare>"
         "</Scene></X3D>"},
        // The written name is one no declaration holds.
        {"name taken", "vrml",
         "#VRML V2.0 utf8\n"
         "PROTO A [ exposedField SFVec2f s 1 1 ] { Box {} }\n"
         "Shape { geometry A { s 2 2 } }\n"
         "PROTO A_1 [ exposedField SFFloat s 1 ] { Box {} }\n"
         "PROTO A [ exposedField SFVec3f s 1 1 1 ] { Box {} }\n"
         "Shape { geometry A_1 { s 5 } }\n"
         "Shape { geometry A { s 3 3 3 } }\n"},
        // A declaration's own list, and one that shadows no outer declaration a body names.
        {"nested", "vrml",
         "#VRML V2.0 utf8\n"
         "PROTO B_1 [ exposedField SFFloat s 1 ] { Box {} }\n"
         "PROTO O [ ] {\n"
         "  PROTO B [ exposedField SFVec2f s 1 1 ] { Box {} }\n"
         "  Group { children [ Shape { geometry B { s 2 2 } } Shape { geometry B_1 { s 7 } } ] }\n"
         "  PROTO B [ exposedField SFVec3f s 1 1 1 ] { Box {} }\n"
         "}\n"
         "O { }\n"},
        {"EXTERNPROTO", "vrml",
         "#VRML V2.0 utf8\n"
         "EXTERNPROTO A [ exposedField SFVec2f s ] \"nowhere.wrl#A\"\n"
         "Shape { geometry A { s 2 2 } }\n"
         "EXTERNPROTO A [ exposedField SFVec3f s ] \"nowhere.wrl#A\"\n"
         "Shape { geometry A { s 3 3 3 } }\n"},
    };
    for (const Case& c : cases) {
        core::SPtr<core::RootNode> world(new core::RootNode(&env.registry, nullptr));
        ASSERT_TRUE(env.registry.CreateSceneFromString(c.world, &world->GetChildren(), env.home.Root(),
                                                       c.encoding, true))
            << c.name << env.registry.GetLogText();
        const std::vector<core::NodeField*> fields = GeometryFields(*world);
        // With no fields found, the comparison loop below would pass without checking anything.
        ASSERT_FALSE(fields.empty()) << c.name;
        // Each world goes through both writers, whatever encoding it was read from, so the VRML
        // cases also test X3D output and the other way round.
        core::SPtr<core::SceneWriterBase> writers[] = {new core::VRMLExporter(&env.registry),
                                                       new core::X3DExporter(&env.registry)};
        for (size_t w = 0; w < 2; ++w) {
            SCOPED_TRACE(std::string(c.name) + (w == 0 ? " as VRML" : " as X3D"));
            // The string form of X3D is the Scene element alone.
            const std::string scene = writers[w]->ExportToString(world.Get(), true);
            const std::string text = w == 0 ? scene : "<X3D>" + scene + "</X3D>";
            core::SPtr<core::RootNode> back(new core::RootNode(&env.registry, nullptr));
            // Text that does not parse is recorded as a failure, and the loop goes on, so the
            // other writer still gets its turn on this world.
            if (!env.registry.CreateSceneFromString(text, &back->GetChildren(), env.home.Root(),
                                                    w == 0 ? "vrml" : "x3d", true)) {
                ADD_FAILURE() << "does not read back\n" << text << env.registry.TakeLogText();
                continue;
            }
            const std::vector<core::NodeField*> read = GeometryFields(*back);
            // Stops here on a different count, because the loop below uses one index for both
            // lists.
            ASSERT_EQ(read.size(), fields.size()) << text;
            for (size_t i = 0; i < fields.size(); ++i) {
                ASSERT_TRUE(fields[i]) << i;
                // The order of the tests matters: null first, then the type, and Equals only
                // between fields of one type.
                const bool same =
                    read[i] && read[i]->GetType() == fields[i]->GetType() && read[i]->Equals(*fields[i]);
                EXPECT_TRUE(same) << "instance " << i << "\n" << text;
            }
        }
    }
}

} // namespace
} // namespace iotest
