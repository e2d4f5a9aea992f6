#include "X3DTestEnv.h"

#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Color3.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "core/module/ModelFileInfo.h"
#include "core/names/ProtoList.h"
#include "core/nodetable/NodeData.h"
#include "nodes/structure/Inline.h"
#include "services/media/MediaType.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace iotest {
namespace {

using core::NodeBase;

template <class T> const T& ValueOf(NodeBase* node, const std::string& field) {
    return static_cast<core::SF<T>*>(X3DTestEnv::Field(node, field))->GetValue();
}
template <class T> const std::vector<T>& ListOf(NodeBase* node, const std::string& field) {
    return static_cast<core::MF<T>*>(X3DTestEnv::Field(node, field))->GetValue();
}
std::string TypeName(NodeBase* node) {
    return node && node->GetNodeData() ? node->GetNodeData()->GetName() : std::string();
}

struct X3DReaderTest : ::testing::Test {
    X3DReaderTest() { env.EnableContentMessages(); }
    X3DTestEnv env;
};

TEST_F(X3DReaderTest, AcceptsX3dAndX3dzNamesPlainOrGzipped) {
    core::X3DParser reader(&env.registry);
    struct Case {
        const char* name;
        const char* hint;
        bool accepted;
    } cases[] = {{"world.X3D", "", true},     {"a/b.x3dz", "", true},   {"text", "x3d", true},
                 {"world.x3d.gz", "", true},  {"world.X3DZ.GZ", "", true},
                 {"world.wrl.gz", "", false}, {"world.gz", "", false},    {"world.wrl", "", false},
                 {"world.x3d", "vrml", false}};
    for (const Case& c : cases)
        EXPECT_EQ(reader.CanHandle(c.name, c.hint), c.accepted) << c.name << " / " << c.hint;

    std::vector<core::MediaType> types;
    reader.AddMediaTypes(types);
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0].GetDescription(), "x3d model");
}

TEST_F(X3DReaderTest, GzipCompressedWorldReadsLikeItsPlainForm) {
    const std::string text = X3DTestEnv::Document("<Shape DEF='S'><Box size='1 2 3'/></Shape>");
    for (const char* name : {"/packed.x3d", "/packed.x3d.gz"}) {
        SCOPED_TRACE(name);
        const std::string path = env.home.Root() + name;
        gzFile file = gzopen(path.c_str(), "wb");
        gzwrite(file, text.data(), static_cast<unsigned>(text.size()));
        gzclose(file);
        env.world->GetChildren().Clear();
        ASSERT_TRUE(env.registry.LoadSceneFromUrl(path, &env.world->GetChildren(), "", "", false));
        NodeBase* box = X3DTestEnv::SFNodeOf(env.Def("S"), "geometry");
        ASSERT_EQ(TypeName(box), "Box");
        EXPECT_EQ(ValueOf<core::Vec3<float>>(box, "size"), core::Vec3<float>(1, 2, 3));
        EXPECT_EQ(env.world->GetFileInfo().GetEncoding(), "XML");
        EXPECT_EQ(env.world->GetFileInfo().GetProfile(), "Immersive");
    }
}

TEST_F(X3DReaderTest, XmlErrorFailsTheLoadWithLineAndPosition) {
    const std::string text = "<X3D>\n<Scene>\n<Shape>\n<Box size='1 1 1'></Shape>\n</Scene></X3D>";
    EXPECT_FALSE(env.LoadWorld("broken.x3d", text));
    EXPECT_TRUE(env.LogHas("X3DParser:: Error at line 4, position ")) << env.registry.GetLogText();
    EXPECT_EQ(env.TopCount(), 0u);

    // Unknown text tried quietly, as the callers that do not know the encoding do.
    const std::string before = env.registry.GetLogText();
    EXPECT_FALSE(env.registry.CreateSceneFromString("#VRML V2.0 utf8\nGroup {}", &env.world->GetChildren(),
                                                    "", "x3d", false));
    EXPECT_EQ(env.registry.GetLogText(), before);
}

// The nodes of a list by DEF name, a grouping node's children in brackets: "A T(B)".
std::string Outline(const core::MFGenericNode& list) {
    std::string text;
    for (const auto& node : list.GetNodes()) {
        if (!text.empty())
            text += ' ';
        text += node->GetName();
        auto* children = dynamic_cast<core::MFGenericNode*>(X3DTestEnv::Field(node.Get(), "children"));
        if (children && children->GetCount() > 0)
            text += "(" + Outline(*children) + ")";
    }
    return text;
}

// A document that is not well-formed builds nothing: neither the elements it finished before the error nor
// their DEF names and declarations.
TEST_F(X3DReaderTest, BrokenOffDocumentBuildsNothing) {
    const std::string proto = "<ProtoDeclare name='P'><ProtoInterface><field name='f' type='SFFloat' "
                              "accessType='initializeOnly' value='1'/></ProtoInterface><ProtoBody><Group/>"
                              "</ProtoBody></ProtoDeclare>\n<ProtoInstance DEF='A' name='P'/>\n";
    const struct {
        std::string scene;
        std::vector<std::string> gone;
    } cases[] = {
        {"<Shape DEF='A'><Box/></Shape>\n<Transform DEF='T' translation='1 0 0'><Shape DEF='B'><Box/></Shape>\n"
         "<Shape DEF='C'><Sphere radius='2",
         {"A", "T", "B", "C"}},
        {"<Shape DEF='A'/>\n<Shape DEF='S'><Appearance><Material DEF='M' diffuseColor='1 0", {"A", "S", "M"}},
        {"<Group DEF='A'/><Transform DEF='T'><Group DEF='G'><Shape DEF='B'/><Shape DEF='C'><Box size='1",
         {"A", "T", "G", "B", "C"}},
        {"<Shape DEF='A'/>\n<Transform DEF='T' translation='1 0", {"A", "T"}},
        {"<Shape DEF='A'/><Transform DEF='T'><Shape DEF='B'/></Transform>\n\x01<\x7f\xff>< garbage", {"A", "T", "B"}},
        {proto + "<ProtoDeclare name='Q'><ProtoBody><Group><Shape/>", {"P", "A", "Q"}},
        {proto + "<ProtoInstance DEF='I' name='P'><fieldValue name='f' value='2", {"P", "A", "I"}},
        // A bad end tag well after whole elements.
        {"<Shape DEF='A'/>\n<Shape DEF='B'/>\n<Group DEF='G'>\n</Transform>\n</Scene>\n</X3D>\n", {"A", "B", "G"}},
        // Whole elements, then one that is not well-formed inside a document whose tags pair.
        {"<Shape DEF='A'/>\n<Shape DEF='B' a='1' a='2'/>\n</Scene>\n</X3D>\n", {"A", "B"}},
        {"<Shape DEF='A'/>\n<Transform DEF='T'><Shape DEF='B'/><Shape DEF='C' x/></Transform>\n</Scene>\n</X3D>\n",
         {"A", "T", "B", "C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        X3DTestEnv fresh;
        const std::string text = "<?xml version='1.0' encoding='UTF-8'?>\n<X3D profile='Immersive'>\n<Scene>\n" +
                                 c.scene;
        EXPECT_FALSE(fresh.LoadWorld("broken.x3d", text));
        EXPECT_TRUE(fresh.LogHas("X3DParser:: Error at line ")) << fresh.registry.GetLogText();
        EXPECT_EQ(Outline(fresh.world->GetChildren()), "");
        for (const std::string& name : c.gone) {
            EXPECT_EQ(fresh.Def(name), nullptr) << name;
            EXPECT_EQ(core::ProtoList::FindProtoDefinition(fresh.world->GetNamespace(false), name, false), nullptr)
                << name;
        }
    }
}

TEST_F(X3DReaderTest, DocumentFrameVariantsStillLoad) {
    EXPECT_TRUE(env.LoadWorld("lower.x3d", "<x3d><Scene><Box/></Scene></x3d>"));
    EXPECT_TRUE(env.LogHas("Bad X3D header"));
    EXPECT_EQ(env.TopCount(), 1u);

    EXPECT_TRUE(env.LoadWorld("empty.x3d", "<X3D><head/></X3D>"));
    EXPECT_TRUE(env.LogHas("The scene node doesn't exist."));
}

TEST_F(X3DReaderTest, HeadMetaStatementsSteerTheLoadAndAreKept) {
    const std::string head = "<meta name='KelvraVersion' content='10.0'/><meta name='Author' content='me'/>"
                             "<meta name='NoContent'/><meta name='Validation' content='false'/>";
    // Validation off: the bad index below is not reported.
    EXPECT_TRUE(env.LoadScene("<IndexedFaceSet coordIndex='0 1 7 -1'><Coordinate point='0 0 0 1 0 0 0 1 0'/>"
                              "</IndexedFaceSet>",
                              head));
    const core::ModelFileInfo& info = env.world->GetFileInfo();
    EXPECT_EQ(info.GetMetaData("Author"), "me");
    EXPECT_EQ(info.GetMetaData("KelvraVersion"), "10.0");
    EXPECT_EQ(info.GetMetaDataMap().count("NoContent"), 0u);
    EXPECT_TRUE(env.LogHas("Illegal version string in KelvraVersion meta tag: 10.0"));
    EXPECT_FALSE(env.LogHas("Error in IndexedFaceSet"));
}

TEST_F(X3DReaderTest, NodesGoToTheirDefaultContainersOrTheNamedOne) {
    ASSERT_TRUE(
        env.LoadScene("<Shape DEF='S'><Appearance><Material diffuseColor='1 0 0'/></Appearance>"
                      "<IndexedFaceSet coordIndex='0 1 2 -1'><Coordinate point='0 0 0, 1 0 0, 0 1 0'/>"
                      "</IndexedFaceSet></Shape>"));
    NodeBase* shape = env.Def("S");
    NodeBase* material = X3DTestEnv::SFNodeOf(X3DTestEnv::SFNodeOf(shape, "appearance"), "material");
    ASSERT_EQ(TypeName(material), "Material");
    EXPECT_EQ(ValueOf<core::Color3<float>>(material, "diffuseColor"), core::Color3<float>(1, 0, 0));
    NodeBase* faces = X3DTestEnv::SFNodeOf(shape, "geometry");
    ASSERT_EQ(TypeName(faces), "IndexedFaceSet");
    EXPECT_EQ(ListOf<int>(faces, "coordIndex"), (std::vector<int>{0, 1, 2, -1}));
    EXPECT_EQ(ListOf<core::Vec3<float>>(X3DTestEnv::SFNodeOf(faces, "coord"), "point").size(), 3u);
}

// One child type under parents of several types in turn, each parent type met twice: each child lands in
// its own parent's default field, wherever that field lies in the parent's table.
TEST_F(X3DReaderTest, EachParentTypeTakesAChildIntoItsOwnDefaultField) {
    const std::string parents[] = {"Transform", "Group", "Collision", "Billboard", "Anchor"};
    std::string scene;
    for (int round = 0; round < 2; ++round)
        for (const std::string& parent : parents) {
            const std::string n = parent + std::to_string(round);
            scene += "<" + parent + " DEF='P" + n + "'><Shape DEF='S" + n + "'/><Group DEF='G" + n + "'/></" +
                     parent + ">\n";
        }
    ASSERT_TRUE(env.LoadScene(scene));
    for (int round = 0; round < 2; ++round)
        for (const std::string& parent : parents) {
            SCOPED_TRACE(parent);
            const std::string n = parent + std::to_string(round);
            auto* children = dynamic_cast<core::MFGenericNode*>(X3DTestEnv::Field(env.Def("P" + n), "children"));
            ASSERT_NE(children, nullptr);
            ASSERT_EQ(children->GetCount(), 2u);
            EXPECT_EQ(children->GetNode(0), env.Def("S" + n));
            EXPECT_EQ(children->GetNode(1), env.Def("G" + n));
        }
    EXPECT_FALSE(env.LogHas("not allowed")) << env.registry.GetLogText();
}

TEST_F(X3DReaderTest, RefusedNodeLivesInTheScopeAndItsUseStillWorks) {
    ASSERT_TRUE(env.LoadScene("<Shape DEF='Holder'><Sphere DEF='Ball' containerField='proxy'/></Shape>"
                              "<Shape DEF='S'><Sphere USE='Ball'/></Shape>"));
    EXPECT_TRUE(env.LogHas("Parsed a Sphere node in a parent field where this node type is not allowed"));
    NodeBase* ball = X3DTestEnv::SFNodeOf(env.Def("S"), "geometry");
    EXPECT_EQ(TypeName(ball), "Sphere");
    EXPECT_EQ(X3DTestEnv::SFNodeOf(env.Def("Holder"), "geometry"), nullptr);
}

TEST_F(X3DReaderTest, ChildrenOfAnInlineBecomeItsContent) {
    ASSERT_TRUE(env.LoadScene("<Inline DEF='I'><Shape><Box/></Shape><Transform/>"
                              "<Group containerField='proxy'/></Inline>"));
    const auto* holder = dynamic_cast<core::Inline*>(env.Def("I"));
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->GetContent().GetCount(), 2u);
    EXPECT_EQ(TypeName(holder->GetContent().GetNode(0)), "Shape");
    EXPECT_EQ(TypeName(holder->GetContent().GetNode(1)), "Transform");
    // A named container is still looked for among the Inline's own fields.
    EXPECT_TRUE(env.LogHas("Parsed a Group node in a parent field where this node type is not allowed"));
    EXPECT_FALSE(env.LogHas("Parsed a Shape node"));
    EXPECT_FALSE(env.LogHas("Parsed a Transform node"));
}

// The reader parses without position tracking and finds lines only for messages: they must still
// count CR LF and lone CR as one line each and name elements inside prototypes and after long values.
TEST_F(X3DReaderTest, MessagesNameTheLinesOfTheirElements) {
    const std::string text = "<?xml version='1.0' encoding='UTF-8'?>\r\n"
                             "<X3D profile='Immersive' version='3.3'><Scene>\r\n"
                             "<Coordinate point='" +
                             std::string(100000, '1') +
                             "'/>\r"
                             "<ProtoDeclare name='P'><ProtoBody>\n"
                             "<Group/>\n"
                             "<Shape USE='Missing'/>\n"
                             "</ProtoBody></ProtoDeclare>\r\n"
                             "<ROUTE fromNode='Nowhere' fromField='a' toNode='X' toField='b'/>\n"
                             "<Trasnform/></Scene></X3D>\n";
    ASSERT_TRUE(env.LoadWorld("lines.x3d", text));
    EXPECT_TRUE(env.LogHas("Parsed a USE of unknown node Missing near line 6")) << env.registry.GetLogText();
    EXPECT_TRUE(env.LogHas("Parsed illegal Route near line 8, node Nowhere does not exist!"));
    EXPECT_TRUE(env.LogHas("Parsed unknown node Trasnform near line 9"));
}

TEST_F(X3DReaderTest, SecondNodeForAnSFNodeFieldReplacesTheFirst) {
    ASSERT_TRUE(env.LoadScene("<Shape DEF='S'><Appearance DEF='A1'/><Appearance DEF='A2'/></Shape>"
                              "<Shape DEF='T'><Appearance USE='A1'/></Shape>"));
    EXPECT_EQ(X3DTestEnv::SFNodeOf(env.Def("S"), "appearance"), env.Def("A2"));
    ASSERT_NE(env.Def("A1"), nullptr);
    EXPECT_EQ(X3DTestEnv::SFNodeOf(env.Def("T"), "appearance"), env.Def("A1"));
}

TEST_F(X3DReaderTest, UnknownNodeIsSkippedWithItsContentAndItsName) {
    ASSERT_TRUE(env.LoadScene("<Transfrom DEF='T'>\n<Shape DEF='Inner'/></Transfrom>\n<Box DEF='B'/>\n"
                              "<Box USE='T'/>"));
    EXPECT_TRUE(env.LogHas("Parsed unknown node Transfrom near line 5 , skipping...."))
        << env.registry.GetLogText();
    EXPECT_EQ(env.Def("Inner"), nullptr);
    EXPECT_EQ(env.Def("T"), nullptr);
    EXPECT_TRUE(env.LogHas("Parsed a USE of unknown node T near line 8"));
    EXPECT_EQ(env.TopCount(), 1u);
}

TEST_F(X3DReaderTest, RedefinedNameMovesToTheLaterNode) {
    ASSERT_TRUE(env.LoadScene("<Box DEF='A' size='1 1 1'/><Box DEF='A' size='2 2 2'/>"
                              "<Shape DEF='S'><Box USE='A'/></Shape>"));
    EXPECT_TRUE(env.LogHas("Redefinition of DEF name 'A'"));
    EXPECT_EQ(ValueOf<core::Vec3<float>>(X3DTestEnv::SFNodeOf(env.Def("S"), "geometry"), "size"),
              core::Vec3<float>(2, 2, 2));
}

TEST_F(X3DReaderTest, UseOfANodeTheFieldRefusesPlacesNothing) {
    ASSERT_TRUE(env.LoadScene("<Material DEF='M'/><Shape DEF='S'><Box USE='M'/></Shape>"));
    EXPECT_TRUE(env.LogHas("Parsed a USE of a node named 'M' in an illegal context near line"));
    EXPECT_EQ(X3DTestEnv::SFNodeOf(env.Def("S"), "geometry"), nullptr);
}

// An element name of no node type has no default container: every such USE says so, also the second one
// under a parent of the same type, and the node goes into children.
TEST_F(X3DReaderTest, UseFromAnElementOfNoNodeTypeWarnsAtEachElement) {
    ASSERT_TRUE(env.LoadScene("<Transform DEF='T'/><Group DEF='G'><Foo USE='T'/><Foo USE='T'/></Group>"));
    const std::string log = env.registry.GetLogText();
    const std::string warning = "GetDefaultContainerFieldValue of unknown node";
    size_t count = 0;
    for (size_t at = log.find(warning); at != std::string::npos; at = log.find(warning, at + 1))
        ++count;
    EXPECT_EQ(count, 2u) << log;
    auto* children = dynamic_cast<core::MFGenericNode*>(X3DTestEnv::Field(env.Def("G"), "children"));
    ASSERT_NE(children, nullptr);
    ASSERT_GE(children->GetCount(), 1u);
    EXPECT_EQ(children->GetNode(0), env.Def("T"));
}

TEST_F(X3DReaderTest, ValidationProblemNamesTypeLineAndFile) {
    ASSERT_TRUE(
        env.LoadScene("<IndexedFaceSet coordIndex='0 1 7 -1'>\n<Coordinate point='0 0 0 1 0 0 0 1 0'/>"
                      "</IndexedFaceSet>"));
    const std::string log = env.registry.GetLogText();
    EXPECT_NE(
        log.find("Error in IndexedFaceSet starting at line 5 in file " + env.home.Root() + "/world.x3d : "),
        std::string::npos)
        << log;
    EXPECT_TRUE(env.Top(0)->HasFlag(NodeBase::FlagInvalid));
}

TEST_F(X3DReaderTest, AttributesOfNoSettableFieldChangeNothing) {
    ASSERT_TRUE(env.LoadScene("<Shape DEF='S' children='x' set_geometry='y' bogus='z'><Box/></Shape>"
                              "<Box DEF='B' metadata='nullptr' size='4,5,6'/>"));
    EXPECT_FALSE(env.LogHas("X3DParser::_SetField - Unknown field type"));
    EXPECT_EQ(TypeName(X3DTestEnv::SFNodeOf(env.Def("S"), "geometry")), "Box");
    EXPECT_EQ(ValueOf<core::Vec3<float>>(env.Def("B"), "size"), core::Vec3<float>(4, 5, 6));
}

// A list of composite values is read a few hundred numbers at a time: lengths around those reads, each
// number where it stands and a last value cut short completed with zeros.
TEST_F(X3DReaderTest, CompositeListsOfEveryLengthReadEachNumberInItsPlace) {
    for (const size_t count : {size_t(383), size_t(384), size_t(385), size_t(511), size_t(512), size_t(513),
                               size_t(1538)}) {
        SCOPED_TRACE(count);
        std::string numbers;
        for (size_t i = 0; i < count; ++i)
            numbers += std::to_string(i) + (i % 2 ? ",\n" : " ");
        X3DTestEnv world;
        ASSERT_TRUE(world.LoadScene("<Coordinate DEF='C' point='" + numbers +
                                    "'/><OrientationInterpolator DEF='O' keyValue='" + numbers + "'/>"));
        std::vector<float> points;
        for (const core::Vec3<float>& v : ListOf<core::Vec3<float>>(world.Def("C"), "point"))
            points.insert(points.end(), {v.x, v.y, v.z});
        std::vector<float> rotations;
        for (const core::Rotation4<float>& r : ListOf<core::Rotation4<float>>(world.Def("O"), "keyValue"))
            rotations.insert(rotations.end(), {r.x, r.y, r.z, r.angle});
        for (const auto& [read, group] : {std::pair{&points, size_t(3)}, std::pair{&rotations, size_t(4)}}) {
            ASSERT_EQ(read->size(), (count + group - 1) / group * group);
            for (size_t i = 0; i < read->size(); ++i)
                ASSERT_EQ((*read)[i], i < count ? float(i) : 0.0f) << i;
        }
    }
}

TEST_F(X3DReaderTest, SFNodeAttributeNamesADefinedNode) {
    ASSERT_TRUE(
        env.LoadScene("<Appearance DEF='A'/><Shape DEF='S' appearance='A'/><Shape DEF='T' appearance='Z'/>"));
    EXPECT_EQ(X3DTestEnv::SFNodeOf(env.Def("S"), "appearance"), env.Def("A"));
    EXPECT_TRUE(env.LogHas("Parsed a USE of unknown node Z"));
}

TEST_F(X3DReaderTest, OversizedImageIsAContentErrorNotACrash) {
    ASSERT_TRUE(env.LoadScene("<Box DEF='B'/>"));
    // A crafted size would ask for petabytes; the reader refuses it before allocating.
    const std::string scene = "<PixelTexture DEF='P' image='2000000000 2000000000 4 0x1'/>";
    if (env.X3DNodeType("PixelTexture") < 0)
        GTEST_SKIP() << "no PixelTexture node class yet";
    ASSERT_TRUE(env.LoadScene(scene));
    EXPECT_TRUE(env.LogHas("Image size out of range in field image"));
}

TEST_F(X3DReaderTest, RoutesConnectDefinedNodesInDocumentOrder) {
    ASSERT_TRUE(
        env.LoadScene("<ROUTE fromNode='A' fromField='point_changed' toNode='B' toField='set_point'/>\n"
                      "<Coordinate DEF='A'/><Coordinate DEF='B'/>\n"
                      "<ROUTE fromNode='A' fromField='point_changed' toNode='B' toField='set_point'/>\n"
                      "<ROUTE fromNode='A' fromField='nothing' toNode='B' toField='set_point'/>\n"
                      "<ROUTE fromNode='A' fromField='point' toNode='B' toField='metadata'/>"));
    EXPECT_TRUE(env.LogHas("Parsed illegal Route near line 5, node A does not exist!"))
        << env.registry.GetLogText();
    EXPECT_TRUE(env.LogHas("node A does not have a field called nothing!"));
    EXPECT_EQ(env.Def("B")->GetIncomingRouteCount(), 1u);
}

} // namespace
} // namespace iotest
