// The X3D writer: its document layout, what it escapes, its file outcome, and round trips of the test
// worlds and the corpus back through the readers to equal graphs.
#include "driver/WorldLoadReport.h"
#include "io/support/GraphCompare.h"
#include "io/support/IoTestEnv.h"

#include "core/fields/MF.h"
#include "core/fields/PixelImage.h"
#include "core/fields/SF.h"
#include "core/fields/SFURL.h"
#include "core/fields/UrlEntry.h"
#include "core/math/Matrix3.h"
#include "core/math/Matrix4.h"
#include "core/math/Vec4.h"
#include "core/module/ModelExporterBase.h"
#include "core/module/ModuleBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "io/SceneReaders.h"
#include "io/SceneWriters.h"
#include "io/x3d/X3DExporter.h"
#include "io/x3d/X3DValueText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <tuple>

namespace iotest {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct X3DExporterTest : ::testing::Test {
    X3DExporterTest() {
        core::RegisterSceneReaders(env.registry);
        core::RegisterSceneWriters(env.registry);
    }

    // A fresh root with the file read into it; null when the load fails.
    core::SPtr<core::RootNode> Load(const std::string& path) {
        core::SPtr<core::RootNode> root(new core::RootNode(&env.registry, nullptr));
        if (!env.registry.LoadSceneFromUrl(path, &root->GetChildren(), "", "", false))
            return nullptr;
        return root;
    }
    core::SPtr<core::RootNode> LoadText(const std::string& name, const std::string& text) {
        return Load(env.WriteFile(name, text));
    }
    bool Export(core::NodeBase* root, const std::string& path) {
        core::SPtr<core::X3DExporter> writer(new core::X3DExporter(&env.registry));
        return writer->Export(path, root, true, false);
    }
    std::string ExportString(core::NodeBase* node, bool writeProtos = true) {
        core::SPtr<core::X3DExporter> writer(new core::X3DExporter(&env.registry));
        return writer->ExportToString(node, writeProtos);
    }
    // Writes the graph as X3D, reads the file back with the original's base URL (so relative
    // EXTERNPROTO and Inline URLs still resolve) and answers the first difference, or "" when equal.
    std::string RoundTrip(core::RootNode& root, const std::string& name, const std::string& baseUrl = "") {
        const std::string path = env.home.Root() + "/" + name + ".out.x3d";
        if (!Export(&root, path))
            return "export failed";
        const std::string text = ReadAll(path);
        core::SPtr<core::RootNode> back(new core::RootNode(&env.registry, nullptr));
        if (!env.registry.CreateSceneFromString(text, &back->GetChildren(),
                                                baseUrl.empty() ? env.home.Root() : baseUrl, "x3d", true))
            return "written file does not read:\n" + text;
        const std::string difference = CompareWrittenGraphs(root.GetChildren(), back->GetChildren());
        return difference.empty() ? difference : difference + "\n" + text;
    }

    IoTestEnv env;
};

TEST_F(X3DExporterTest, DocumentLayoutMatchesTheExpectedFile) {
    const fs::path data = fs::path(KELVRA_TEST_DATA_DIR) / "writers";
    core::SPtr<core::RootNode> root = Load((data / "x3d-layout.wrl").string());
    ASSERT_TRUE(root) << env.registry.GetLogText();
    const std::string path = env.home.Root() + "/layout.x3d";
    env.registry.TakeLogText();
    ASSERT_TRUE(Export(root.Get(), path));
    EXPECT_EQ(env.registry.TakeLogText(), "Wrote file " + path + "\r\n");
    EXPECT_EQ(ReadAll(path), ReadAll(data / "x3d-layout.x3d"));
}

TEST_F(X3DExporterTest, StringExportIsTheSceneElementAlone) {
    core::SPtr<core::RootNode> root =
        LoadText("one.wrl", "#VRML V2.0 utf8\nPROTO P [] { Group {} }\nDEF G Group { children P {} }\n");
    ASSERT_TRUE(root);
    EXPECT_EQ(ExportString(root->GetChildren().GetNode(0), false), "<Scene>\n"
                                                                   "<Group DEF=\"G\">\n"
                                                                   "  <ProtoInstance name=\"P\">\n"
                                                                   "  </ProtoInstance>\n"
                                                                   "</Group>\n"
                                                                   "</Scene>\n");
    EXPECT_EQ(ExportString(nullptr), "<Scene>\n</Scene>\n"); // no current world
}

TEST_F(X3DExporterTest, FileOutcomeAndExtensions) {
    core::SPtr<core::RootNode> root = LoadText("g.wrl", "#VRML V2.0 utf8\nGroup {}\n");
    ASSERT_TRUE(root);
    env.registry.TakeLogText();
    EXPECT_FALSE(Export(root.Get(), env.home.Root() + "/missing/folder/out.x3d"));
    EXPECT_EQ(env.registry.TakeLogText(), "Unable to write file.\r\n");

    const struct {
        const char* path;
        const char* hint;
        bool accepted;
    } cases[] = {
        {"scene.x3d", "", true},     {"SCENE.X3D", "", true}, {"scene.x3dz", "", false},
        {"scene.x3d.gz", "", false}, {"", "x3d", true},       {"scene.wrl", "", false},
        {"x3d", "", true},           {"", "vrml", false},
    };
    core::SPtr<core::X3DExporter> writer(new core::X3DExporter(&env.registry));
    for (const auto& c : cases)
        EXPECT_EQ(writer->CanHandle(c.path, c.hint), c.accepted) << c.path << " " << c.hint;

    // Through the registry the VRML writer is asked first; an X3D name still finds this one.
    for (const auto& [name, hint, isX3D] :
         {std::tuple{"a.x3d", "", true}, {"", "x3d", true}, {"a.wrl", "", false}}) {
        core::ContentHandlerBase* handler = env.registry.CreateLoader(core::kModuleModelExporter, name, hint);
        ASSERT_TRUE(handler) << name << hint;
        EXPECT_EQ(dynamic_cast<core::X3DExporter*>(handler) != nullptr, isX3D) << name << hint;
        core::SPtr<core::ContentHandlerBase> release(handler);
    }
    EXPECT_EQ(env.registry.CreateLoader(core::kModuleModelExporter, "scene.x3dz", ""), nullptr);
}

// Names, strings and URLs that XML would otherwise take apart.
TEST_F(X3DExporterTest, TextThatLooksLikeMarkupReadsBackUnchanged) {
    core::SPtr<core::RootNode> root = LoadText(
        "escapes.x3d",
        "<X3D><Scene>\n"
        "<Transform DEF=\"a&amp;b&lt;c&quot;d'e\">\n"
        "  <WorldInfo title=\"x ]]&gt; &amp; &lt;y&gt; &quot;q&quot; 'a'&#10;next&#9;tab\"\n"
        "    info='\"one \\\"two\\\"\" \"back\\\\slash\" \"]]>\" \"c:\\dir\"'/>\n"
        "  <Shape><Appearance><ImageTexture url='\"a b.png\" \"q\\\"uote.png\"'/></Appearance></Shape>\n"
        "  <Viewpoint description=\"&lt;!-- --&gt;\"/>\n"
        "</Transform>\n"
        "<Transform DEF=\"o'k--x\"/>\n"
        "<ROUTE fromNode=\"a&amp;b&lt;c&quot;d'e\" fromField=\"translation\" toNode=\"o'k--x\""
        " toField=\"translation\"/>\n"
        "</Scene></X3D>\n");
    ASSERT_TRUE(root) << env.registry.GetLogText();
    EXPECT_EQ(RoundTrip(*root, "escapes"), "");
}

// Strings read from VRML may hold bytes XML cannot: a NUL, or a byte outside any UTF-8 sequence, which
// a reader would join with the closing quote after it.
TEST_F(X3DExporterTest, BytesXmlCannotHoldStillGiveAReadableDocument) {
    core::SPtr<core::RootNode> world(new core::RootNode(&env.registry, nullptr));
    const std::string nul(1, '\0');
    const std::string vrml =
        "WorldInfo { title \"a" + nul + "b\" info [ \"x\xE0\" \"\xC3\xA9\" \"\xF8\" ] }\n";
    ASSERT_TRUE(env.registry.CreateSceneFromString(vrml, &world->GetChildren(), "", "vrml", true))
        << env.registry.GetLogText();
    const std::string text = ExportString(world.Get());
    core::SPtr<core::RootNode> back(new core::RootNode(&env.registry, nullptr));
    ASSERT_TRUE(
        env.registry.CreateSceneFromString("<X3D>" + text + "</X3D>", &back->GetChildren(), "", "x3d", true))
        << text;
    core::NodeBase* info = back->GetChildren().GetNode(0);
    ASSERT_TRUE(info);
    EXPECT_EQ(static_cast<core::SF<std::string>*>(info->GetField(info->GetFieldIndex("title")))->GetValue(),
              "ab");
    EXPECT_EQ(static_cast<core::MF<std::string>*>(info->GetField(info->GetFieldIndex("info")))->GetValue(),
              (std::vector<std::string>{"x\xC3\xA0", "\xC3\xA9", "\xC3\xB8"}));
}

TEST_F(X3DExporterTest, NumbersBeyondTheirRangeReadBack) {
    core::SPtr<core::RootNode> root =
        LoadText("range.wrl", "#VRML V2.0 utf8\nCoordinate { point [ 1e39 -1e39 "
                              "1000000000000000000000000000000000000000e-99 ] }\n");
    ASSERT_TRUE(root);
    const std::string text = ExportString(root.Get());
    EXPECT_NE(text.find("point=\"1e999 -1e999 0\n"), std::string::npos) << text;
    core::SPtr<core::RootNode> back(new core::RootNode(&env.registry, nullptr));
    ASSERT_TRUE(
        env.registry.CreateSceneFromString("<X3D>" + text + "</X3D>", &back->GetChildren(), "", "x3d", true));
    core::NodeBase* coordinate = back->GetChildren().GetNode(0);
    ASSERT_TRUE(coordinate);
    const auto* points =
        static_cast<core::MF<core::Vec3<float>>*>(coordinate->GetField(coordinate->GetFieldIndex("point")));
    ASSERT_EQ(points->GetCount(), 1u);
    const float infinity = std::numeric_limits<float>::infinity();
    EXPECT_EQ(points->GetValue()[0], core::Vec3<float>(infinity, -infinity, 0));
}

TEST_F(X3DExporterTest, RouteWithAnUnnamedEndIsReportedNotDropped) {
    core::SPtr<core::RootNode> root =
        LoadText("route.wrl", "#VRML V2.0 utf8\nDEF A Transform {}\nDEF B Transform {}\n"
                              "ROUTE A.translation_changed TO B.set_translation\n");
    ASSERT_TRUE(root);
    root->GetChildren().GetNode(0)->RemoveName();
    env.registry.TakeLogText();
    const std::string text = ExportString(root.Get());
    EXPECT_EQ(text.find("<ROUTE"), std::string::npos) << text;
    EXPECT_NE(env.registry.TakeLogText().find("WARNING: "), std::string::npos);
}

// A Script's source is written as an ECMAScript section, from its engines once the world runs, and before
// that from what was read (a script file as the url), and the written world runs the same.
TEST_F(X3DExporterTest, ScriptSourceIsWrittenAndTheWrittenWorldRunsTheSame) {
    const std::string world = "#VRML V2.0 utf8\n"
                              "DEF S Script { field SFInt32 n 3 url \"javascript:\n"
                              "  function initialize() { if (n > 2 && n < 4) print('n is ' + n + ' ]]> <&'); }\" }\n"
                              "Script { url \"helper.js\" }\n";
    env.WriteFile("helper.js", "function initialize() { print('helper runs'); }\n");
    const std::string source = env.WriteFile("scripted.wrl", world);
    for (const bool started : {false, true}) {
        SCOPED_TRACE(started);
        worldload::BrowserContext context;
        core::SPtr<core::RootNode> root(new core::RootNode(&context.registry, nullptr));
        worldload::WorldLoadReport loaded;
        worldload::LoadWorldInto(context, *root, source, worldload::LoadOptions(), loaded);
        ASSERT_TRUE(loaded.loaded);
        if (started)
            worldload::ActivateWorld(context, *root, source);
        const std::string path = env.home.Root() + "/scripted.out.x3d";
        core::SPtr<core::X3DExporter> writer(new core::X3DExporter(&context.registry));
        ASSERT_TRUE(writer->Export(path, root.Get(), true, false));
        const std::string text = ReadAll(path);
        EXPECT_NE(text.find(" <![CDATA[\necmascript:\n  function initialize()"), std::string::npos) << text;
        EXPECT_EQ(text.find("<Script url=\"&quot;helper.js&quot;\">") != std::string::npos, !started) << text;
        worldload::LoadOptions run;
        run.seconds = 0.05;
        const std::string log = worldload::LoadWorld(path, run).Format();
        EXPECT_NE(log.find("n is 3 ]]> <&\n"), std::string::npos) << log << text;
        EXPECT_NE(log.find("helper runs\n"), std::string::npos) << log << text;
        root->GetChildren().Clear();
    }
}

TEST(X3DValueText, ValueLayouts) {
    using core::X3DValueText;
    core::PixelImage image;
    image.SetWidth(2);
    image.SetHeight(1);
    image.SetComponents(4);
    image.Resize(2);
    image.GetPixels() = {-1, 0x0a0b0c0d};
    core::Matrix4<float> translation;
    translation.Translate(1, 2, 3);
    const struct {
        const char* name;
        std::unique_ptr<core::NodeField> field;
        const char* expected;
    } cases[] = {
        {"SFVec4f", std::make_unique<core::SF<core::Vec4<float>>>(core::Vec4<float>(1, 2.5f, -3, 1e-7f)),
         "1 2.5 -3 1e-07"},
        {"SFMatrix3f", std::make_unique<core::SF<core::Matrix3<float>>>(), "1 0 0 0 1 0 0 0 1\n"},
        {"MFMatrix4f",
         std::make_unique<core::MF<core::Matrix4<float>>>(std::vector{translation, translation}),
         "1 0 0 0 0 1 0 0 0 0 1 0 1 2 3 1\n   1 0 0 0 0 1 0 0 0 0 1 0 1 2 3 1\n   "},
        {"MFBool", std::make_unique<core::MF<bool>>(std::vector{true, false, true, true, false}),
         "true false true true \n   false "},
        {"MFInt32 empty", std::make_unique<core::MF<int>>(), ""},
        {"MFString", std::make_unique<core::MF<std::string>>(std::vector<std::string>{"a\"b", "c\\d&"}),
         "&quot;a\\&quot;b&quot;\n   &quot;c\\\\d&amp;&quot;\n   "},
        {"SFString", std::make_unique<core::SF<std::string>>("<\"&'>"), "&lt;&quot;&amp;'>"},
        {"SFImage", std::make_unique<core::SF<core::PixelImage>>(image),
         "2 1 4\n    0xffffffff 0xa0b0c0d \n"},
        {"SFImage empty", std::make_unique<core::SF<core::PixelImage>>(), "0 0 0\n"},
        {"SFURL", std::make_unique<core::SFURL>(nullptr, core::UrlEntry("a \"b\".wrl")),
         "a &quot;b&quot;.wrl"},
    };
    for (const auto& c : cases) {
        std::string text;
        EXPECT_TRUE(X3DValueText::AppendValue(*c.field, "  ", text)) << c.name;
        EXPECT_EQ(text, c.expected) << c.name;
    }
    EXPECT_EQ(X3DValueText::CData("a]]>b]]>"), "<![CDATA[a]]]]><![CDATA[>b]]]]><![CDATA[>]]>");
    EXPECT_EQ(X3DValueText::CData(std::string("a\0b", 3)), "<![CDATA[ab]]>");
    EXPECT_EQ(X3DValueText::EscapeAttribute("it's", true), "it&apos;s");
}

TEST_F(X3DExporterTest, ShaderFieldDeclarationsPrecedeTheirPartsAndRoundTrip) {
    core::SPtr<core::RootNode> root =
        LoadText("shader.x3d",
                 "<X3D><Scene><Shape><Appearance>\n"
                 "<ComposedShader DEF=\"CS\" language=\"GLSL\">\n"
                 "  <field name=\"scale\" type=\"SFFloat\" accessType=\"inputOutput\" value=\"2\"/>\n"
                 "  <field name=\"hit\" type=\"SFBool\" accessType=\"inputOnly\"/>\n"
                 "  <ShaderPart type=\"VERTEX\" url='\"v.glsl\"'/>\n"
                 "  <ShaderPart type=\"FRAGMENT\" url='\"f.glsl\"'/>\n"
                 "</ComposedShader>\n"
                 "<ProgramShader><ShaderProgram url='\"p.glsl\" \"q.glsl\"'>\n"
                 "  <field name=\"tint\" type=\"SFColor\" accessType=\"initializeOnly\" value=\"1 0 0\"/>\n"
                 "</ShaderProgram></ProgramShader>\n"
                 "</Appearance></Shape></Scene></X3D>\n");
    ASSERT_TRUE(root) << env.registry.GetLogText();
    const std::string text = ExportString(root.Get());
    const size_t declaration =
        text.find("<field accessType=\"inputOutput\" name=\"scale\" type=\"SFFloat\" value=\"2\"/>");
    const size_t input = text.find("<field accessType=\"inputOnly\" name=\"hit\" type=\"SFBool\"/>");
    const size_t part = text.find("<ShaderPart");
    EXPECT_NE(declaration, std::string::npos) << text;
    EXPECT_LT(declaration, input) << text;
    EXPECT_LT(input, part) << text;
    EXPECT_EQ(text.find(" parts="), std::string::npos) << text;
    EXPECT_EQ(RoundTrip(*root, "shader"), "");
}

TEST_F(X3DExporterTest, ShaderFieldConnectedInsideAPrototypeIsDeclaredAndConnected) {
    core::SPtr<core::RootNode> root = LoadText(
        "shader-proto.x3d",
        "<X3D><Scene>\n"
        "<ProtoDeclare name=\"Tinted\"><ProtoInterface>\n"
        "  <field name=\"tint\" type=\"SFColor\" accessType=\"inputOutput\" value=\"0 1 0\"/>\n"
        "</ProtoInterface><ProtoBody>\n"
        "  <Shape><Appearance><ComposedShader language=\"GLSL\">\n"
        "    <field name=\"color\" type=\"SFColor\" accessType=\"inputOutput\"/>\n"
        "    <IS><connect nodeField=\"color\" protoField=\"tint\"/></IS>\n"
        "  </ComposedShader></Appearance></Shape>\n"
        "</ProtoBody></ProtoDeclare>\n"
        "<ProtoInstance name=\"Tinted\"><fieldValue name=\"tint\" value=\"1 0 0\"/></ProtoInstance>\n"
        "</Scene></X3D>\n");
    ASSERT_TRUE(root) << env.registry.GetLogText();
    const std::string text = ExportString(root.Get());
    EXPECT_NE(text.find("<field accessType=\"inputOutput\" name=\"color\" type=\"SFColor\"/>\n"
                        "        <IS>\n"
                        "          <connect nodeField=\"color\" protoField=\"tint\"/>\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(RoundTrip(*root, "shader-proto"), "");
}

TEST_F(X3DExporterTest, EveryTestWorldRoundTripsFromBothEncodings) {
    const fs::path folder = fs::path(KELVRA_TEST_DATA_DIR) / "worlds";
    int compared = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".x3d" && extension != ".wrl")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        core::SPtr<core::RootNode> root = Load(entry.path().string());
        ASSERT_TRUE(root) << env.registry.GetLogText();
        EXPECT_EQ(RoundTrip(*root, entry.path().filename().string(), folder.string()), "");
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

TEST_F(X3DExporterTest, ClassicWorldsSurviveTheTripThroughXmlAndBack) {
    const fs::path folder = fs::path(KELVRA_TEST_DATA_DIR) / "worlds";
    // The worlds' relative EXTERNPROTO and Inline urls must resolve beside the written copies too.
    fs::copy(folder / "lib", fs::path(env.home.Root()) / "lib");
    int compared = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".wrl")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        core::SPtr<core::RootNode> root = Load(entry.path().string());
        ASSERT_TRUE(root);
        const std::string written = env.home.Root() + "/there.x3d";
        ASSERT_TRUE(Export(root.Get(), written));
        core::SPtr<core::RootNode> xml(new core::RootNode(&env.registry, nullptr));
        ASSERT_TRUE(env.registry.CreateSceneFromString(ReadAll(written), &xml->GetChildren(), folder.string(),
                                                       "x3d", true));
        const std::string path = env.home.Root() + "/back.wrl";
        core::SPtr<core::ContentHandlerBase> handler(
            env.registry.CreateLoader(core::kModuleModelExporter, path, ""));
        auto* vrml = dynamic_cast<core::ModelExporterBase*>(handler.Get());
        ASSERT_TRUE(vrml);
        ASSERT_TRUE(vrml->Export(path, xml.Get(), true, false));
        core::SPtr<core::RootNode> back = Load(path);
        ASSERT_TRUE(back) << ReadAll(path);
        EXPECT_EQ(CompareWrittenGraphs(root->GetChildren(), back->GetChildren()), "") << ReadAll(path);
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

TEST_F(X3DExporterTest, CorpusXmlWorldsThatLoadRoundTrip) {
    const fs::path corpus = fs::path(KELVRA_CORPUS_DIR) / "vrml2sourcebook";
    if (!fs::is_directory(corpus))
        GTEST_SKIP() << "no corpus at " << corpus;
    std::vector<fs::path> worlds;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(corpus))
        if (entry.path().extension() == ".x3d")
            worlds.push_back(entry.path());
    std::sort(worlds.begin(), worlds.end());
    int compared = 0;
    for (const fs::path& world : worlds) {
        // Inline scenes are not read: the graph holds the Inline nodes alone.
        core::SPtr<core::RootNode> root = Load(world.string());
        if (!root)
            continue;
        EXPECT_EQ(RoundTrip(*root, "corpus", world.parent_path().string()), "") << world;
        env.registry.TakeLogText();
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

} // namespace
} // namespace iotest
