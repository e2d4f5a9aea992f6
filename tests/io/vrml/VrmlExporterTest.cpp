// The VRML writer: its text layout against small expected files, the side file of large lists, and
// worlds that read back into the graph they were written from.
#include "io/support/GraphCompare.h"
#include "io/support/IoTestEnv.h"

#include "core/fields/MF.h"
#include "core/math/Vec3.h"
#include "core/module/ModuleBase.h"
#include "core/module/OScriptBase.h"
#include "core/names/Namespace.h"
#include "core/names/NodeIdMap.h"
#include "io/SceneReaders.h"
#include "io/SceneWriters.h"
#include "io/vrml/VRMLExporter.h"
#include "io/vrml/VRMLParser.h"
#include "io/x3d/X3DExporter.h"
#include "services/net/DownloadManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>
#include <tuple>

namespace iotest {
namespace {

namespace fs = std::filesystem;

const fs::path kWriterData = fs::path(KELVRA_TEST_DATA_DIR) / "writers";

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct VrmlExporterTest : ::testing::Test {
    VrmlExporterTest() {
        core::RegisterSceneReaders(env.registry);
        core::RegisterSceneWriters(env.registry);
    }

    // A fresh root with the file read into it; null when the load fails.
    core::SPtr<core::RootNode> Load(const std::string& path) {
        core::SPtr<core::RootNode> root(new core::RootNode(&env.registry, nullptr));
        if (!env.registry.LoadSceneFromUrl(path, &root->GetChildren(), "", "", false))
            return nullptr;
        Settle(*root);
        return root;
    }
    // What the frames do for a world whose EXTERNPROTO files were on their way (an address that cannot
    // be reached listed before a local one): the downloads end and the declarations resolve.
    void Settle(core::RootNode& root) {
        auto* downloads = dynamic_cast<core::DownloadManager*>(env.registry.GetResourceFetcher());
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (root.WaitsForExternProtoFiles() && std::chrono::steady_clock::now() < end) {
            while (downloads && downloads->GetRunningHandlerCount() > 0 && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            root.ResolveArrivedExternProtos();
        }
    }
    core::SPtr<core::VRMLExporter> Writer() {
        return core::SPtr<core::VRMLExporter>(new core::VRMLExporter(&env.registry));
    }
    std::string Out(const std::string& name) const { return env.home.Root() + "/" + name; }

    IoTestEnv env;
};

TEST_F(VrmlExporterTest, LayoutMatchesTheExpectedFile) {
    core::SPtr<core::RootNode> root = Load((kWriterData / "vrml-layout-input.wrl").string());
    ASSERT_TRUE(root) << env.registry.GetLogText();
    ASSERT_TRUE(Writer()->Export(Out("layout.wrl"), root.Get(), true, false)) << env.registry.GetLogText();
    EXPECT_EQ(FileText(Out("layout.wrl")), FileText(kWriterData / "vrml-layout-expected.wrl"));
}

TEST_F(VrmlExporterTest, IllegalDefNamesAreEscapedAlike) {
    const std::pair<std::string, std::string> cases[] = {
        {"1a", "%31a"},         {"a1+-", "a1+-"},        {"-x", "%2dx"},
        {"a b", "a%20b"},       {"a\n", "a%0a"},         {"a.b", "a%2eb"},
        {"\xc3\xa9", "%c3%a9"}, {"q\"#'", "q%22%23%27"}, {"!$%&()*/:;<=>?^_|~@`", "!$%&()*/:;<=>?^_|~@`"},
    };
    for (const auto& [name, escaped] : cases)
        EXPECT_EQ(Writer()->_EscapeDefName(name, false), escaped) << name;

    // DEF, USE and ROUTE name the node the same way; DEF and USE say so.
    const std::string path = env.WriteFile("names.wrl", "#VRML V2.0 utf8\n"
                                                        "DEF Src Coordinate { point [ 0 0 0 ] }\n"
                                                        "DEF Dst Coordinate { }\n"
                                                        "IndexedFaceSet { coord USE Dst }\n"
                                                        "ROUTE Src.point TO Dst.point\n");
    core::SPtr<core::RootNode> root = Load(path);
    ASSERT_TRUE(root);
    core::NodeBase* target = root->GetChildren().GetNode(1);
    target->RemoveName();
    target->SetName("1d");
    env.registry.TakeLogText();
    const std::string text = Writer()->ExportToString(root.Get(), false);
    EXPECT_NE(text.find("DEF %31d Coordinate {\n"), std::string::npos) << text;
    EXPECT_NE(text.find("coord USE %31d\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ROUTE Src.point TO %31d.point\n"), std::string::npos) << text;
    const std::string log = env.registry.GetLogText();
    const std::string warning = "Exporting illegal DEF name. '1d' exported as: '%31d'";
    const size_t first = log.find(warning);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_NE(log.find(warning, first + 1), std::string::npos) << log;
}

TEST_F(VrmlExporterTest, ProtoAndFieldNamesFromX3DAreEscapedLikeDefNames) {
    // X3D takes any text as a name; VRML text that names them raw does not read back.
    core::SPtr<core::RootNode> root(new core::RootNode(&env.registry, nullptr));
    ASSERT_TRUE(env.registry.CreateSceneFromString(
        "<X3D><Scene><ProtoDeclare name='F\xc3\xa9r'><ProtoInterface>"
        "<field name='a b' type='SFVec3f' accessType='inputOutput' value='1 1 1'/></ProtoInterface>"
        "<ProtoBody><Box><IS><connect nodeField='size' protoField='a b'/></IS></Box></ProtoBody>"
        "</ProtoDeclare><Shape><ProtoInstance name='F\xc3\xa9r' DEF='P'>"
        "<fieldValue name='a b' value='2 2 2'/></ProtoInstance></Shape>"
        "<Transform DEF='T'/><ROUTE fromNode='P' fromField='a b' toNode='T' toField='scale'/>"
        "</Scene></X3D>",
        &root->GetChildren(), env.home.Root(), "x3d", true))
        << env.registry.GetLogText();
    const std::string text = Writer()->ExportToString(root.Get(), true);
    for (const char* line : {"PROTO F%c3%a9r [\n", "exposedField SFVec3f a%20b 1 1 1\n", "size IS a%20b\n",
                             "geometry DEF P F%c3%a9r {\n", "a%20b 2 2 2\n", "ROUTE P.a%20b TO T.scale\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    core::SPtr<core::RootNode> again(new core::RootNode(&env.registry, nullptr));
    EXPECT_TRUE(
        env.registry.CreateSceneFromString(text, &again->GetChildren(), env.home.Root(), "vrml", true))
        << text << env.registry.GetLogText();
}

TEST_F(VrmlExporterTest, NumbersBeyondTheirRangeReadBack) {
    // Digits past the float range read as infinite; an infinite times a vanishing power of ten is NaN.
    const std::string path = env.WriteFile("range.wrl", "#VRML V2.0 utf8\nCoordinate { point [ 1e39 -1e39 "
                                                        "1000000000000000000000000000000000000000e-99 ] }\n");
    core::SPtr<core::RootNode> root = Load(path);
    ASSERT_TRUE(root);
    const std::string written = Out("range-out.wrl");
    ASSERT_TRUE(Writer()->Export(written, root.Get(), true, false));
    EXPECT_NE(FileText(written).find("point [ 1e999 -1e999 0\n"), std::string::npos) << FileText(written);
    core::SPtr<core::RootNode> again = Load(written);
    ASSERT_TRUE(again) << FileText(written);
    core::NodeBase* coordinate = again->GetChildren().GetNode(0);
    const auto* points =
        static_cast<core::MF<core::Vec3<float>>*>(coordinate->GetField(coordinate->GetFieldIndex("point")));
    ASSERT_EQ(points->GetCount(), 1u);
    const float infinity = std::numeric_limits<float>::infinity();
    EXPECT_EQ(points->GetValue()[0], core::Vec3<float>(infinity, -infinity, 0));
}

TEST_F(VrmlExporterTest, StringsAndUrlsReadBackAsTheyWere) {
    core::SPtr<core::RootNode> root = Load((kWriterData / "vrml-layout-input.wrl").string());
    ASSERT_TRUE(root);
    // The reader takes \" and \\ as a quote and a backslash.
    core::Namespace* names = root->GetNamespace(false);
    core::NodeBase* info = core::Namespace::FindNode(names->GetNodeIdMap().GetId("Info"), names);
    ASSERT_TRUE(info);
    EXPECT_EQ(static_cast<core::MF<std::string>*>(info->GetField(info->GetFieldIndex("info")))->GetValue(),
              (std::vector<std::string>{"say \"hi\"", "back\\slash"}));
    const std::string written = Out("strings.wrl");
    ASSERT_TRUE(Writer()->Export(written, root.Get(), true, false));
    core::SPtr<core::RootNode> again = Load(written);
    ASSERT_TRUE(again);
    EXPECT_EQ(CompareWrittenGraphs(root->GetChildren(), again->GetChildren()), "");
    // A string export has no header.
    const std::string text = Writer()->ExportToString(root.Get(), true);
    EXPECT_EQ(text.rfind("EXTERNPROTO Far [\n", 0), 0u) << text.substr(0, 40);
}

TEST_F(VrmlExporterTest, WriterIsChosenByExtension) {
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"a.wrl", "", true},     {"a.WRL", "", true},    {"a.vrml", "", true},
        {"a.wrl.gz", "", false}, {"a.x3d", "", false},   {"wrl", "", true},
        {"", "vrml", true},      {"a.x3d", "wrl", true}, {"a.wrl", "x3d", false},
    };
    for (const auto& [path, hint, accepted] : cases)
        EXPECT_EQ(Writer()->CanHandle(path, hint), accepted) << path << " " << hint;
    // Both writers registered, the VRML one first.
    const std::tuple<const char*, const char*, const char*> choices[] = {
        {"", "vrml", "vrml"}, {"a.wrl", "", "vrml"},  {"", "x3d", "x3d"},
        {"a.x3d", "", "x3d"}, {"a.x3dz", "", "none"},
    };
    for (const auto& [path, hint, writer] : choices) {
        core::SPtr<core::ContentHandlerBase> chosen(
            env.registry.CreateLoader(core::kModuleModelExporter, path, hint));
        const std::string kind = !chosen                                           ? "none"
                                 : dynamic_cast<core::VRMLExporter*>(chosen.Get()) ? "vrml"
                                 : dynamic_cast<core::X3DExporter*>(chosen.Get())  ? "x3d"
                                                                                   : "other";
        EXPECT_EQ(kind, writer) << path << " " << hint;
    }
}

// Points 0.1234567 * i: more digits than the text form keeps, so only a side file keeps them.
std::string Points(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::to_string(0.1234567 * i) + " 1 2, ";
    return text;
}

std::string Indices(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::to_string(i) + " ";
    return text;
}

TEST_F(VrmlExporterTest, LargeListsGoToTheSideFileWithFullPrecision) {
    const std::string path = env.WriteFile("side-in.wrl", "#VRML V2.0 utf8\n"
                                                          "Coordinate { point [ " +
                                                              Points(11) +
                                                              "] }\n"
                                                              "Coordinate { point [ " +
                                                              Points(11) + "] }\n");
    core::SPtr<core::RootNode> root = Load(path);
    ASSERT_TRUE(root);
    const std::string written = Out("world.wrl");
    ASSERT_TRUE(Writer()->Export(written, root.Get(), true, true));
    EXPECT_EQ(FileText(written), FileText(kWriterData / "vrml-side-expected.wrl"));
    const std::string side = FileText(written + ".dat");
    ASSERT_EQ(side.size(), 280u);
    EXPECT_EQ(side.substr(0, 12), std::string("KELBINV2\x0b\0\0\0", 12));
    EXPECT_EQ(side.substr(144, 4), std::string("\x0b\0\0\0", 4));
    core::SPtr<core::RootNode> again = Load(written);
    ASSERT_TRUE(again);
    EXPECT_EQ(CompareGraphs(root->GetChildren(), again->GetChildren()), "");
}

TEST_F(VrmlExporterTest, OnlyListsAboveTheThresholdGoToTheSideFile) {
    struct Case {
        const char* name;
        int threshold; // -1: the setting is missing
        std::string body;
        bool binary;
        size_t sideSize; // 0: no side file
    };
    const Case cases[] = {
        {"10 indices stay", -1, "IndexedFaceSet { coordIndex [ " + Indices(10) + "] }", true, 8},
        {"11 indices go", -1, "IndexedFaceSet { coordIndex [ " + Indices(11) + "] }", true, 8 + 4 + 44},
        {"threshold 0 takes one", 0, "IndexedFaceSet { coordIndex [ 5 ] }", true, 8 + 4 + 4},
        {"empty list never", 0, "Extrusion { spine [ ] }", true, 8},
        {"strings never", 0, "WorldInfo { info [ \"a\" \"b\" ] }", true, 8},
        {"binary off", 0, "IndexedFaceSet { coordIndex [ " + Indices(11) + "] }", false, 0},
        {"doubles go whole", -1, "NurbsCurve { weight [ " + Indices(11) + "] }", true, 8 + 4 + 88},
        {"matrices never", 0, "Matrix4VertexAttribute { value [ " + Indices(16) + Indices(16) + "] }", true,
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.threshold >= 0)
            env.registry.SetSetting("config/export/binarySizeTreshold", c.threshold);
        const std::string path = env.WriteFile("t.wrl", "#VRML V2.0 utf8\n" + c.body + "\n");
        core::SPtr<core::RootNode> root = Load(path);
        ASSERT_TRUE(root);
        const std::string written = Out("t-out.wrl");
        fs::remove(written + ".dat");
        ASSERT_TRUE(Writer()->Export(written, root.Get(), true, c.binary));
        EXPECT_EQ(fs::exists(written + ".dat") ? fs::file_size(written + ".dat") : 0u, c.sideSize);
        core::SPtr<core::RootNode> again = Load(written);
        ASSERT_TRUE(again);
        EXPECT_EQ(CompareGraphs(root->GetChildren(), again->GetChildren()), "");
    }
}

TEST_F(VrmlExporterTest, StringExportNeverUsesTheSideFile) {
    env.registry.SetSetting("config/export/binarySizeTreshold", 0);
    const std::string path =
        env.WriteFile("s.wrl", "#VRML V2.0 utf8\nIndexedFaceSet { coordIndex [ 1 2 3 ] }\n");
    core::SPtr<core::RootNode> root = Load(path);
    ASSERT_TRUE(root);
    EXPECT_EQ(Writer()->ExportToString(root.Get(), false), "IndexedFaceSet {\n  coordIndex [ 1 2 3 ]\n}\n");
}

TEST_F(VrmlExporterTest, SideFileThatCannotBeWrittenFailsTheExport) {
    const std::string path = env.WriteFile("f.wrl", "#VRML V2.0 utf8\nGroup { }\n");
    core::SPtr<core::RootNode> root = Load(path);
    ASSERT_TRUE(root);
    const std::string written = Out("f-out.wrl");
    fs::create_directory(written + ".dat"); // a folder where the side file should go
    env.registry.TakeLogText();
    EXPECT_FALSE(Writer()->Export(written, root.Get(), true, true));
    const std::string log = env.registry.GetLogText();
    EXPECT_NE(log.find("Unable to write file."), std::string::npos) << log;
    EXPECT_EQ(log.find("Wrote file"), std::string::npos) << log;
}

TEST_F(VrmlExporterTest, SideFileCountsAndPositionsAreCheckedWhenRead) {
    // Magic, then one block of 2 MFInt32 elements at position 8.
    const std::string side = std::string("KELBINV2\x02\0\0\0\x07\0\0\0\x09\0\0\0", 20);
    const std::pair<const char*, size_t> cases[] = {
        {"[#*DATA-8* #(2)\n]", 2},   {"[#*DATA-12* #(7)\n]", 0}, // a count of 7 that the file cannot hold
        {"[#*DATA-400* #(2)\n]", 0},                             // behind the end
        {"[#*DATA--8* #(2)\n]", 0},                              // before the start
        {"[#*DATA-18* #(2)\n]", 0},                              // too close to the end for a count
    };
    for (const auto& [marker, count] : cases) {
        SCOPED_TRACE(marker);
        const std::string path = env.WriteFile(
            "b.wrl", std::string("#VRML V2.0 utf8\nIndexedFaceSet { coordIndex ") + marker + " }\n");
        env.WriteFile("b.wrl.dat", side);
        core::SPtr<core::RootNode> root = Load(path);
        ASSERT_TRUE(root);
        core::NodeBase* faces = root->GetChildren().GetNode(0);
        ASSERT_TRUE(faces);
        const auto* indices =
            static_cast<core::MF<int>*>(faces->GetField(faces->GetFieldIndex("coordIndex")));
        EXPECT_EQ(indices->GetCount(), count);
    }
}

TEST_F(VrmlExporterTest, TestWorldsReadBackIntoTheSameGraph) {
    std::vector<fs::path> worlds = {kWriterData / "vrml-layout-input.wrl"};
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(KELVRA_TEST_DATA_DIR) / "worlds"))
        worlds.push_back(entry.path());
    env.registry.SetSetting("config/export/binarySizeTreshold", 1);
    // The worlds' relative EXTERNPROTO and Inline urls must resolve beside the written copies too.
    fs::copy(fs::path(KELVRA_TEST_DATA_DIR) / "worlds" / "lib", fs::path(env.home.Root()) / "lib");
    for (const fs::path& world : worlds) {
        core::SPtr<core::RootNode> root = Load(world.string());
        if (!root)
            continue; // an encoding without a reader yet
        for (bool binary : {false, true}) {
            SCOPED_TRACE(world.filename().string() + (binary ? " with side file" : ""));
            const std::string written = Out("round.wrl");
            ASSERT_TRUE(Writer()->Export(written, root.Get(), true, binary));
            core::SPtr<core::RootNode> again = Load(written);
            ASSERT_TRUE(again) << FileText(written);
            EXPECT_EQ(CompareWrittenGraphs(root->GetChildren(), again->GetChildren()), "")
                << FileText(written);
        }
    }
}

// The later DEF takes the name; the earlier node stays shared by the USEs before it, and keeps its
// route, in both encodings.
TEST_F(VrmlExporterTest, NameGivenToTwoNodesKeepsEveryUseOnItsNode) {
    core::SPtr<core::RootNode> root =
        Load(env.WriteFile("twice.wrl", "#VRML V2.0 utf8\n"
                                        "Shape { geometry PointSet { coord DEF Src Coordinate { point 0 1 0 } } }\n"
                                        "Shape { geometry PointSet { coord DEF Black Coordinate { } } }\n"
                                        "Shape { geometry PointSet { coord USE Black } }\n"
                                        "ROUTE Src.point_changed TO Black.set_point\n"
                                        "Shape { geometry PointSet { coord DEF Black Coordinate { point 1 0 0 } } }\n"
                                        "Shape { geometry PointSet { coord USE Black } }\n"));
    ASSERT_TRUE(root);
    for (const char* name : {"twice-out.wrl", "twice-out.x3d"}) {
        SCOPED_TRACE(name);
        const std::string written = Out(name);
        core::SPtr<core::ContentHandlerBase> handler(
            env.registry.CreateLoader(core::kModuleModelExporter, written, ""));
        auto* writer = dynamic_cast<core::ModelExporterBase*>(handler.Get());
        ASSERT_TRUE(writer);
        ASSERT_TRUE(writer->Export(written, root.Get(), true, false));
        core::SPtr<core::RootNode> again = Load(written);
        ASSERT_TRUE(again) << FileText(written);
        EXPECT_EQ(CompareWrittenGraphs(root->GetChildren(), again->GetChildren()), "") << FileText(written);
    }
}

TEST_F(VrmlExporterTest, CorpusWorldsReadBackIntoTheSameGraph) {
    const fs::path corpus = fs::path(KELVRA_CORPUS_DIR) / "vrml2sourcebook";
    if (!fs::is_directory(corpus))
        GTEST_SKIP() << "no corpus at " << corpus << " (KELVRA_SHARED_DIR names the shared folder)";
    env.registry.SetSetting("config/export/binarySizeTreshold", 1);
    int compared = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(corpus)) {
        if (entry.path().extension() != ".wrl")
            continue;
        core::SPtr<core::RootNode> root = Load(entry.path().string());
        if (!root)
            continue;
        for (bool binary : {false, true}) {
            SCOPED_TRACE(entry.path().string() + (binary ? " with side file" : ""));
            const std::string written = Out("corpus.wrl");
            ASSERT_TRUE(Writer()->Export(written, root.Get(), true, binary));
            // Read with the world's own base, so that its relative EXTERNPROTO addresses still resolve.
            core::SPtr<core::RootNode> again(new core::RootNode(&env.registry, nullptr));
            again->SetBaseUrl(entry.path().parent_path().string() + "/");
            core::SPtr<core::VRMLParser> reader(new core::VRMLParser(&env.registry));
            ASSERT_TRUE(reader->LoadFile(written, &again->GetChildren()));
            Settle(*again);
            EXPECT_EQ(CompareWrittenGraphs(root->GetChildren(), again->GetChildren()), "");
        }
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

// An engine that gives back the source it was made with.
class SourceScript : public core::OScriptBase {
public:
    SourceScript(std::string source, bool java) : m_source(std::move(source)), m_java(java) {}
    bool Initialize() override { return true; }
    bool ProcessEvent(const std::string&, const core::NodeField*, int) override { return true; }
    bool CallFunction(const std::string&) override { return true; }
    bool PrepareEvents() override { return true; }
    bool EventsProcessed() override { return true; }
    int GetEngineType() override { return m_java ? kEngineJava : kEngineInterpreter; }
    bool IsJava() override { return m_java; }
    void Export(std::ostream& out, const std::string& indentation) override {
        out << indentation << m_source;
    }

private:
    std::string m_source;
    bool m_java;
};

// Writes one field value as a string export, at an indentation of one unit.
class FieldWriter : public core::VRMLExporter {
public:
    FieldWriter(core::Registry* registry, const core::NodeField& field)
        : VRMLExporter(registry), m_field(field) {}

protected:
    void _WriteStringScene(core::NodeBase*) override {
        _Indent();
        _WriteField(m_field);
    }

private:
    const core::NodeField& m_field;
};

TEST_F(VrmlExporterTest, ScriptSourceCannotEndItsString) {
    using Engines = core::MF<core::SPtr<core::OScriptBase>>;
    Engines none;
    Engines one;
    one.PushBack(core::SPtr<core::OScriptBase>(new SourceScript("s = \"a\\\\b\";\n", false)));
    Engines two;
    two.PushBack(core::SPtr<core::OScriptBase>(new SourceScript("\"Mover.class\"\n", true)));
    two.PushBack(core::SPtr<core::OScriptBase>(new SourceScript("f();\n", false)));
    const std::pair<const Engines*, std::string> cases[] = {
        {&none, " \" \" \n"},
        {&one, "\"javascript:  s = \\\"a\\\\\\\\b\\\";\n\" \n"},
        {&two, "[  \"Mover.class\"\n\"javascript:  f();\n\" \n]"},
    };
    for (const auto& [engines, text] : cases) {
        core::SPtr<FieldWriter> writer(new FieldWriter(&env.registry, *engines));
        EXPECT_EQ(writer->ExportToString(nullptr, false), text);
    }
}

} // namespace
} // namespace iotest
