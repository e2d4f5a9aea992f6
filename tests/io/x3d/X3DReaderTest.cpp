#include "X3DTestEnv.h"

#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Color3.h"
#include "core/math/Vec3.h"
#include "core/module/ModelFileInfo.h"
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

TEST_F(X3DReaderTest, AcceptsX3dAndX3dzNamesOnly) {
    core::X3DParser reader(&env.registry);
    struct Case {
        const char* name;
        const char* hint;
        bool accepted;
    } cases[] = {{"world.X3D", "", true},     {"a/b.x3dz", "", true},   {"text", "x3d", true},
                 {"world.x3d.gz", "", false}, {"world.wrl", "", false}, {"world.x3d", "vrml", false}};
    for (const Case& c : cases)
        EXPECT_EQ(reader.CanHandle(c.name, c.hint), c.accepted) << c.name << " / " << c.hint;

    std::vector<core::MediaType> types;
    reader.AddMediaTypes(types);
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0].GetDescription(), "x3d model");
}

TEST_F(X3DReaderTest, GzipCompressedWorldReadsLikeItsPlainForm) {
    const std::string text = X3DTestEnv::Document("<Shape DEF='S'><Box size='1 2 3'/></Shape>");
    const std::string path = env.home.Root() + "/packed.x3d";
    gzFile file = gzopen(path.c_str(), "wb");
    gzwrite(file, text.data(), static_cast<unsigned>(text.size()));
    gzclose(file);
    ASSERT_TRUE(env.registry.LoadSceneFromUrl(path, &env.world->GetChildren(), "", "", false));
    NodeBase* box = X3DTestEnv::SFNodeOf(env.Def("S"), "geometry");
    ASSERT_EQ(TypeName(box), "Box");
    EXPECT_EQ(ValueOf<core::Vec3<float>>(box, "size"), core::Vec3<float>(1, 2, 3));
    EXPECT_EQ(env.world->GetFileInfo().GetEncoding(), "XML");
    EXPECT_EQ(env.world->GetFileInfo().GetProfile(), "Immersive");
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
