// Valid constructs of real worlds that both readers keep: comments inside values, event forms in IS,
// IMPORT and EXPORT without AS, UNIT statements, XML document type subsets, percent escapes in local
// urls, and instances of prototypes that cannot be fetched. The fixture worlds come in both encodings;
// EncodingTwinsTest compares their graphs, these tests what each must hold.
#include "io/support/IoTestEnv.h"

#include "core/fields/MFURL.h"
#include "core/fields/PixelImage.h"
#include "core/fields/SF.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "core/names/ExportImportList.h"
#include "core/names/Namespace.h"
#include "core/names/NodeIdMap.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/proto/Proto.h"
#include "core/proto/ProtoDefinition.h"
#include "core/routes/FieldRouteList.h"
#include "io/SceneReaders.h"
#include "nodes/structure/Inline.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace iotest {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

const fs::path kWorlds = fs::path(KELVRA_TEST_DATA_DIR) / "worlds";

struct RealWorldReadingTest : ::testing::Test {
    RealWorldReadingTest() {
        core::RegisterSceneReaders(env.registry);
        env.EnableContentMessages();
    }

    // A fresh root with the file read into it; null when the load fails.
    core::SPtr<core::RootNode> Load(const fs::path& path) {
        core::SPtr<core::RootNode> root(new core::RootNode(&env.registry, nullptr));
        if (!env.registry.LoadSceneFromUrl(path.string(), &root->GetChildren(), "", "", false))
            return nullptr;
        return root;
    }

    static core::NodeBase* Named(core::RootNode& root, const std::string& name) {
        core::Namespace* space = root.GetNamespace(false);
        const int64_t id = space ? space->GetNodeIdMap().GetId(name) : -1;
        return id < 0 ? nullptr : space->GetNodeIdMap().GetNode(id);
    }

    template <class T> static T* Field(core::NodeBase* node, const char* name) {
        return node ? dynamic_cast<T*>(node->GetField(node->GetFieldIndex(name))) : nullptr;
    }

    std::string Log() { return env.registry.GetLogText(); }

    // A copy of a classic fixture under the X3D classic header, in the temporary folder.
    static fs::path AsX3dClassic(const fs::path& wrl) {
        std::ifstream in(wrl);
        std::stringstream text;
        std::string header;
        std::getline(in, header);
        text << "#X3D V3.3 utf8\nPROFILE Immersive\n" << in.rdbuf();
        const fs::path copy = fs::temp_directory_path() / ("kelvra-" + wrl.stem().string() + ".x3dv");
        std::ofstream(copy) << text.str();
        return copy;
    }

    IoTestEnv env;
};

TEST_F(RealWorldReadingTest, CommentsInsideValuesAreWhiteSpace) {
    const fs::path wrl = kWorlds / "comments-in-values.wrl";
    const fs::path x3dv = AsX3dClassic(wrl);
    // The X3D classic copy sits elsewhere: its EXTERNPROTO url is made absolute.
    {
        std::ifstream in(x3dv);
        std::stringstream text;
        text << in.rdbuf();
        std::string body = text.str();
        const std::string relative = "\"lib/shapes.wrl#Ball\"";
        body.replace(body.find(relative), relative.size(),
                     "\"" + (kWorlds / "lib/shapes.wrl#Ball").string() + "\"");
        std::ofstream(x3dv) << body;
    }
    for (const fs::path& path : {wrl, x3dv}) {
        SCOPED_TRACE(path.string());
        core::SPtr<core::RootNode> root = Load(path);
        ASSERT_TRUE(root) << Log();
        EXPECT_THAT(Log(), Not(HasSubstr("Error"))) << Log();
        EXPECT_THAT(Log(), Not(HasSubstr("EXTERNPROTO")));
        core::NodeBase* moved = Named(*root, "Moved");
        auto* translation = Field<core::SF<core::Vec3<float>>>(moved, "translation");
        ASSERT_TRUE(translation);
        EXPECT_EQ(translation->GetValue(), core::Vec3<float>(13, 0, 0));
        auto* rotation = Field<core::SF<core::Rotation4<float>>>(moved, "rotation");
        ASSERT_TRUE(rotation);
        EXPECT_EQ(rotation->GetValue(), core::Rotation4<float>(0, 1, 0, 1.5f));
        auto* info = Field<core::MF<std::string>>(Named(*root, "Names"), "info");
        ASSERT_TRUE(info);
        EXPECT_EQ(info->GetValue(), (std::vector<std::string>{"a", "b"}));
        auto* ball = dynamic_cast<core::Proto*>(Named(*root, "Round"));
        ASSERT_TRUE(ball);
        EXPECT_TRUE(ball->GetFirstBodyNode()) << "the EXTERNPROTO url list was lost";
        env.registry.TakeLogText();
    }
    fs::remove(x3dv);
}

TEST_F(RealWorldReadingTest, CommentsInsideAnImageHeaderAndItsPixels) {
    const std::string body =
        "PixelTexture { image 2 # width\n 1 # height\n 1 # components\n 0xFF # first\n 0x80 }\n";
    for (const char* header : {"#VRML V2.0 utf8\n", "#X3D V3.3 utf8\n"}) {
        SCOPED_TRACE(header);
        core::SPtr<core::RootNode> root(new core::RootNode(&env.registry, nullptr));
        ASSERT_TRUE(env.registry.CreateSceneFromString(header + body, &root->GetChildren(), "", "wrl", true))
            << Log();
        auto* image = Field<core::SF<core::PixelImage>>(root->GetChildren().GetNode(0), "image");
        ASSERT_TRUE(image);
        EXPECT_EQ(image->GetValue().GetWidth(), 2);
        EXPECT_EQ(image->GetValue().GetHeight(), 1);
        EXPECT_EQ(image->GetValue().GetComponents(), 1);
        EXPECT_THAT(Log(), Not(HasSubstr("Error")));
        env.registry.TakeLogText();
    }
}

TEST_F(RealWorldReadingTest, EventFormsOfAFieldConnectThroughIS) {
    for (const char* file : {"is-event-forms.wrl", "is-event-forms.x3d"}) {
        SCOPED_TRACE(file);
        core::SPtr<core::RootNode> root = Load(kWorlds / file);
        ASSERT_TRUE(root) << Log();
        EXPECT_THAT(Log(), Not(HasSubstr("unknown"))) << Log();
        auto* hall = dynamic_cast<core::Proto*>(Named(*root, "Hall"));
        ASSERT_TRUE(hall);
        core::ProtoDefinition* declaration = hall->GetProtoDefinition();
        core::NodeBase* light = declaration ? declaration->GetBody().GetNode(0) : nullptr;
        ASSERT_TRUE(light);
        // set_on and on_changed both connect the one field "on".
        core::NodeField* on = light->GetField(light->GetFieldIndex("on"));
        ASSERT_TRUE(on && on->GetRouteList());
        EXPECT_EQ(on->GetRouteList()->GetISIndexCount(), 2u);
        env.registry.TakeLogText();
    }
}

TEST_F(RealWorldReadingTest, ImportAndExportWithoutAsUseTheNameAsItStands) {
    for (const char* file :
         {"import-export-without-as.wrl", "import-export-without-as.x3d", "lib/import-xml-export.x3d"}) {
        SCOPED_TRACE(file);
        core::SPtr<core::RootNode> root = Load(kWorlds / file);
        ASSERT_TRUE(root) << Log();
        EXPECT_THAT(Log(), Not(HasSubstr("syntax error")));
        auto* room = dynamic_cast<core::Inline*>(Named(*root, "Room"));
        ASSERT_TRUE(room);
        room->LoadContent();
        ASSERT_TRUE(room->GetExportList());
        // The inlined file exports Light without AS; this one imports it without AS.
        core::NodeBase* light = room->GetExportList()->GetExportedNode("Light");
        ASSERT_TRUE(light);
        EXPECT_EQ(room->GetExportList()->GetImportedNode("Light"), light);
        // The route to the imported name, kept by the Inline, is made once its scene is there.
        EXPECT_THAT(Log(), Not(HasSubstr("does not exist")));
        EXPECT_EQ(room->GetExportList()->GetPendingRouteCount(), 0u);
        core::NodeBase* dimmer = Named(*root, "Dimmer");
        ASSERT_TRUE(dimmer);
        core::NodeField* intensity = dimmer->GetField(dimmer->GetFieldIndex("intensity"));
        ASSERT_TRUE(intensity && intensity->GetRouteList());
        EXPECT_EQ(intensity->GetRouteList()->GetRouteCount(), 1u);
        env.registry.TakeLogText();
    }
}

TEST_F(RealWorldReadingTest, UnitStatementsAreReportedOnceAndIgnored) {
    for (const char* file : {"unit-statements.wrl", "unit-statements.x3d"}) {
        SCOPED_TRACE(file);
        core::SPtr<core::RootNode> root = Load(kWorlds / file);
        ASSERT_TRUE(root) << Log();
        const std::string log = Log();
        const std::string message = "UNIT statements are not supported and were ignored: length centimeters "
                                    "0.01, angle degrees 0.017453292519943295";
        EXPECT_THAT(log, HasSubstr(message));
        EXPECT_EQ(log.find("UNIT"), log.rfind("UNIT statements")) << log;
        // Neither statement swallowed a node.
        EXPECT_EQ(root->GetChildren().GetCount(), 2u);
        EXPECT_EQ(root->GetFileInfo().GetMetaDataMap().count("title"), 1u);
        env.registry.TakeLogText();
    }
}

TEST_F(RealWorldReadingTest, DocumentTypeSubsetIsPassedOver) {
    core::SPtr<core::RootNode> root = Load(kWorlds / "doctype-subset.x3d");
    ASSERT_TRUE(root) << Log();
    auto* translation = Field<core::SF<core::Vec3<float>>>(Named(*root, "Kept"), "translation");
    ASSERT_TRUE(translation);
    EXPECT_EQ(translation->GetValue(), core::Vec3<float>(1, 2, 3));
}

TEST_F(RealWorldReadingTest, DocumentWithoutElementsFailsWithAMessage) {
    // Text the XML parser cannot take before the first element ends its reading there.
    const std::string path = env.WriteFile(
        "stray.x3d", "<?xml version=\"1.0\"?>\n<!DOCTYPE X3D>\n]>\n<X3D><Scene><Group/></Scene></X3D>\n");
    EXPECT_FALSE(Load(path));
    EXPECT_THAT(Log(), HasSubstr("line 3, 'No element could be read from the document'"));
}

TEST_F(RealWorldReadingTest, PercentEscapesOfALocalUrlAreDecoded) {
    for (const char* file : {"percent-escapes.wrl", "percent-escapes.x3d"}) {
        SCOPED_TRACE(file);
        core::SPtr<core::RootNode> root = Load(kWorlds / file);
        ASSERT_TRUE(root) << Log();
        auto* embedded = dynamic_cast<core::Inline*>(root->GetChildren().GetNode(0));
        ASSERT_TRUE(embedded);
        embedded->LoadContent();
        EXPECT_EQ(embedded->GetContent().GetCount(), 1u) << Log();
        env.registry.TakeLogText();
    }
}

TEST_F(RealWorldReadingTest, InstancesOfAnUnfetchedPrototypeAreKept) {
    for (const char* file : {"externproto-unfetched.wrl", "externproto-unfetched.x3d"}) {
        SCOPED_TRACE(file);
        core::SPtr<core::RootNode> root = Load(kWorlds / file);
        ASSERT_TRUE(root) << Log();
        EXPECT_THAT(Log(), HasSubstr("Could not find definition of EXTERNPROTO called Missing"));
        ASSERT_EQ(root->GetChildren().GetCount(), 2u);
        core::NodeBase* kept = Named(*root, "Kept");
        ASSERT_TRUE(dynamic_cast<core::Proto*>(kept));
        auto* size = Field<core::SF<float>>(kept, "size");
        ASSERT_TRUE(size);
        EXPECT_EQ(size->GetValue(), 2.0f);
        auto* part = Field<core::SFGenericNode>(kept, "part");
        ASSERT_TRUE(part && part->GetNode());
        auto* children = Field<core::MFGenericNode>(root->GetChildren().GetNode(1), "children");
        ASSERT_TRUE(children);
        EXPECT_EQ(children->GetCount(), 1u);
        env.registry.TakeLogText();
    }
}

} // namespace
} // namespace iotest
