#include "io/support/IoTestEnv.h"

#include "core/fields/SF.h"
#include "core/math/Quaternion.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/scene/AvatarBase.h"
#include "io/SceneReaders.h"
#include "io/viewpoints/RecordedViewpoint.h"
#include "io/viewpoints/ViewpointFileOpener.h"
#include "io/viewpoints/ViewpointRecorder.h"
#include "core/names/Namespace.h"
#include "nodes/structure/Viewpoint.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace iotest {
namespace {

namespace fs = std::filesystem;
using core::RecordedViewpoint;
using core::Rotation4;
using core::Vec3;
using core::ViewpointRecorder;

std::unique_ptr<RecordedViewpoint> Record(const std::string& description, Vec3<float> position,
                                          Rotation4<float> orientation = {0, 0, 1, 0}) {
    auto record = std::make_unique<RecordedViewpoint>();
    record->description = description;
    record->position = position;
    record->orientation = orientation;
    return record;
}

std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct ViewpointRecorderTest : ::testing::Test {
    ViewpointRecorderTest() {
        core::RegisterSceneReaders(env.registry);
        env.registry.SetCurrentScene(&env.world->GetRootScene());
        env.registry.SetNavigationScene(&env.world->GetRootScene());
    }
    ~ViewpointRecorderTest() override {
        recorder.Clear();
        env.registry.SetCurrentScene(nullptr);
        env.registry.SetNavigationScene(nullptr);
    }
    std::string Path(const std::string& relative) {
        const fs::path path = fs::path(env.home.Root()) / relative;
        fs::create_directories(path.parent_path());
        return path.string();
    }
    core::AvatarBase& Avatar() { return *env.world->GetAvatar(); }

    IoTestEnv env;
    ViewpointRecorder recorder{&env.registry};
};

TEST_F(ViewpointRecorderTest, SavedFileHasItsExactLinesAndReadsBackUnchanged) {
    env.world->SetWorldUrl(Path("worlds/a/b/w.wrl"));
    auto first = Record("Tom's & <Jerry>", {1, 2.5f, -3}, {0, 1, 0, 1.5707964f});
    first->centerOfRotation = {0.0000001f, 1000000, 0};
    recorder.AddViewpoint(std::move(first));
    recorder.AddViewpoint(Record("", {10, 0, 0}));
    EXPECT_TRUE(recorder.IsModified());
    EXPECT_EQ(recorder.GetCurrent(), 1);

    const std::string path = Path("worlds/views/saved.kvf");
    ASSERT_TRUE(recorder.SaveViewpointFile(path));
    EXPECT_FALSE(recorder.IsModified());
    EXPECT_EQ(ReadAll(path),
              "<?xml version=\"1.0\" standalone=\"yes\" ?>\r\n"
              "<!-- Kelvra viewpoint file -->\r\n"
              "<Kelvra>\r\n"
              "  <Scene url='../a/b/w.wrl'>\r\n"
              "    <Viewpoint description='Tom&apos;s &amp; &lt;Jerry>' position='1 2.5 -3' "
              "orientation='0 1 0 1.5708' fieldOfView='0.785398' centerOfRotation='1e-07 1e+06 0'/>\r\n"
              "    <Viewpoint description='' position='10 0 0' orientation='0 0 1 0' fieldOfView='0.785398' "
              "centerOfRotation='0 0 0'/>\r\n"
              "  </Scene>\r\n"
              "</Kelvra>\r\n");

    // A recorder that already holds records appends the file's after them.
    ViewpointRecorder reader(&env.registry);
    reader.AddViewpoint(Record("x", {}));
    reader.AddViewpoint(Record("y", {}));
    std::string world;
    ASSERT_TRUE(reader.LoadViewpointFile(path, world));
    EXPECT_EQ(world, "../a/b/w.wrl");
    ASSERT_EQ(reader.GetCount(), 4u);
    EXPECT_EQ(reader.GetViewpoint(2).description, "Tom's & <Jerry>");
    EXPECT_EQ(reader.GetViewpoint(2).position, (Vec3<float>{1, 2.5f, -3}));
    EXPECT_NEAR(reader.GetViewpoint(2).orientation.angle, 1.5708f, 1e-5f);
    EXPECT_EQ(reader.GetViewpoint(3).description, "");
    reader.Clear();
}

TEST_F(ViewpointRecorderTest, WorldUrlIsWrittenRelativeToTheViewpointFileWhenLocal) {
    const struct {
        std::string world;
        std::string expected;
    } cases[] = {
        {Path("worlds/a/b/w.wrl"), "../a/b/w.wrl"},
        {Path("worlds/views/here.wrl"), "here.wrl"},
        {"http://example.com/w/world.wrl", "http://example.com/w/world.wrl"},
    };
    const std::string path = Path("worlds/views/v.kvf");
    for (const auto& c : cases) {
        env.world->SetWorldUrl(c.world);
        ASSERT_TRUE(recorder.SaveViewpointFile(path));
        std::string world;
        ASSERT_TRUE(recorder.LoadViewpointFile(path, world));
        EXPECT_EQ(world, c.expected) << c.world;
    }
}

TEST_F(ViewpointRecorderTest, AttributeNumbersReadAsThePlainScannerReadsThem) {
    const std::string path =
        env.WriteFile("numbers.kvf", "<Kelvra><Scene url='w.wrl'>"
                                     "<Viewpoint position='1,2 3' orientation='0 1'/>"
                                     "<Viewpoint position='5' centerOfRotation='x 7 8' fieldOfView='0.5'/>"
                                     "<Other/><Viewpoint/>"
                                     "</Scene></Kelvra>");
    std::string world;
    ASSERT_TRUE(recorder.LoadViewpointFile(path, world));
    EXPECT_EQ(world, "w.wrl");
    ASSERT_EQ(recorder.GetCount(), 3u);
    EXPECT_FALSE(recorder.IsModified());
    EXPECT_EQ(recorder.GetViewpoint(0).position, (Vec3<float>{1, 2, 3}));
    EXPECT_EQ(recorder.GetViewpoint(0).orientation, (Rotation4<float>{0, 1, 0, 0}));
    EXPECT_FLOAT_EQ(recorder.GetViewpoint(0).fieldOfView, 0.785398f);
    EXPECT_EQ(recorder.GetViewpoint(1).position, (Vec3<float>{5, 0, 0}));
    EXPECT_EQ(recorder.GetViewpoint(1).centerOfRotation, (Vec3<float>{0, 0, 0}));
    EXPECT_FLOAT_EQ(recorder.GetViewpoint(1).fieldOfView, 0.5f);
    EXPECT_EQ(recorder.GetViewpoint(2).description, "unnamed viewpoint");
    EXPECT_EQ(recorder.GetViewpoint(2).orientation, (Rotation4<float>{0, 0, 1, 0}));
}

TEST_F(ViewpointRecorderTest, FilesThatDoNotFitGiveTheirOwnAnswers) {
    const struct {
        const char* name;
        const char* text; // null: the file does not exist
        bool result;
        bool warning;
        bool worldIsFile;
    } cases[] = {
        {"missing.kvf", nullptr, false, false, true},
        {"broken.kvf", "<Kelvra><Scene url='a'></Kelvra>", false, true, true},
        {"empty.kvf", "", false, true, true},
        {"other-root.kvf", "<Other><Scene url='w.wrl'/></Other>", true, false, true},
        {"no-scene.kvf", "<Kelvra><Viewpoint position='1 1 1'/></Kelvra>", true, false, true},
        {"no-url.kvf", "<Kelvra><Scene><Viewpoint/></Scene></Kelvra>", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.text ? env.WriteFile(c.name, c.text) : env.home.Root() + "/" + c.name;
        env.registry.TakeLogText();
        std::string world;
        EXPECT_EQ(recorder.LoadViewpointFile(path, world), c.result);
        const std::string log = env.registry.TakeLogText();
        EXPECT_EQ(log.find("Error parsing kvf file. File: " + path + ", errormessage: ") != std::string::npos,
                  c.warning)
            << log;
        if (!c.warning) {
            EXPECT_EQ(log, "");
        }
        EXPECT_EQ(world == path, c.worldIsFile);
    }
    EXPECT_EQ(recorder.GetCount(), 1u); // only the Scene without url had a viewpoint
}

// A viewpoint file nested deeper than the XML readers go, or one that is not a regular file, is refused with
// its reason before the parser sees it; the parser recurses once a level.
TEST_F(ViewpointRecorderTest, FilesNestedPastTheXmlLimitOrNotRegularAreRefused) {
    std::string deep = "<Kelvra><Scene url='w.wrl'>";
    for (int i = 0; i < 40000; ++i)
        deep += "<Viewpoint>";
    Path("folder.kvf/inside"); // makes the folder
    const struct {
        std::string path;
        std::string why;
    } cases[] = {
        {KELVRA_TEST_DATA_DIR "/hostile/viewpoints-nested-past-the-limit.kvf", "elements nested more than 1000 levels deep"},
        {env.WriteFile("deep.kvf", deep), "elements nested more than 1000 levels deep"},
        {Path("folder.kvf"), "'" + Path("folder.kvf") + "' is not a regular file, not reading it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        env.registry.TakeLogText();
        std::string world;
        EXPECT_FALSE(recorder.LoadViewpointFile(c.path, world));
        EXPECT_EQ(env.registry.TakeLogText(),
                  "WARNING: Error parsing kvf file. File: " + c.path + ", errormessage: " + c.why + "\r\n");
        EXPECT_EQ(world, c.path);
    }
    EXPECT_EQ(recorder.GetCount(), 0u);
}

TEST_F(ViewpointRecorderTest, SaveIntoMissingFolderFailsAndKeepsTheModifiedMark) {
    recorder.AddViewpoint(Record("a", {}));
    EXPECT_FALSE(recorder.SaveViewpointFile(env.home.Root() + "/no/such/folder/v.kvf"));
    EXPECT_FALSE(recorder.ExportVrml(env.home.Root() + "/no/such/folder/v.wrl"));
    EXPECT_TRUE(recorder.IsModified());
}

TEST_F(ViewpointRecorderTest, VrmlExportEscapesDescriptionsAndReadsBackAsViewpoints) {
    recorder.AddViewpoint(Record("say \"hi\" \\ there", {1, 2, 3}, {1, 0, 0, 0.5f}));
    recorder.AddViewpoint(Record("plain", {0, 0, 0.0000001f}));
    const std::string path = Path("export/views.wrl");
    ASSERT_TRUE(recorder.ExportVrml(path));
    EXPECT_FALSE(recorder.IsModified());
    EXPECT_EQ(ReadAll(path), "#VRML V2.0 utf8\r\n"
                             "#Kelvra Viewpoint export\r\n"
                             "Viewpoint {\r\n"
                             "  description \"say \\\"hi\\\" \\\\ there\"\r\n"
                             "  position 1 2 3\r\n"
                             "  orientation 1 0 0 0.5\r\n"
                             "  fieldOfView 0.785398\r\n"
                             "  centerOfRotation 0 0 0\r\n"
                             "}\r\n"
                             "Viewpoint {\r\n"
                             "  description \"plain\"\r\n"
                             "  position 0 0 1e-07\r\n"
                             "  orientation 0 0 1 0\r\n"
                             "  fieldOfView 0.785398\r\n"
                             "  centerOfRotation 0 0 0\r\n"
                             "}\r\n");

    core::SPtr<core::RootNode> root(new core::RootNode(&env.registry, nullptr));
    ASSERT_TRUE(env.registry.LoadSceneFromUrl(path, &root->GetChildren(), "", "", false));
    ASSERT_EQ(root->GetChildren().GetCount(), 2u);
    auto* read = dynamic_cast<core::Viewpoint*>(root->GetChildren().GetNode(1));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetDescriptionField().GetValue(), "plain");
    EXPECT_FLOAT_EQ(read->GetPositionField().GetValue().z, 0.0000001f);
}

TEST_F(ViewpointRecorderTest, DescriptionThatIsNotUtf8StillSavesAReadableFile) {
    // A lead byte read whole would take the closing quote with it.
    recorder.AddViewpoint(Record("a\xE0", {1, 0, 0}));
    recorder.AddViewpoint(Record("\xC3\xA9\xFF", {2, 0, 0}));
    const std::string saved = Path("bytes.kvf");
    ASSERT_TRUE(recorder.SaveViewpointFile(saved));
    ViewpointRecorder again(&env.registry);
    std::string world;
    ASSERT_TRUE(again.LoadViewpointFile(saved, world)) << ReadAll(saved);
    ASSERT_EQ(again.GetCount(), 2u);
    EXPECT_EQ(again.GetViewpoint(0).description, "a\xC3\xA0");
    EXPECT_EQ(again.GetViewpoint(1).description, "\xC3\xA9\xC3\xBF");
}

TEST_F(ViewpointRecorderTest, NumbersBeyondTheirRangeSaveAndExportAsReadableText) {
    // Digits past the float range read as infinite, and infinite times a vanishing power as NaN.
    const std::string huge = "1000000000000000000000000000000000000000";
    const std::string path = env.WriteFile("range.kvf", "<Kelvra><Scene><Viewpoint position='1e999 -1e999 " +
                                                            huge + "e-99'/></Scene></Kelvra>");
    std::string world;
    ASSERT_TRUE(recorder.LoadViewpointFile(path, world));
    const std::string saved = Path("range-saved.kvf");
    ASSERT_TRUE(recorder.SaveViewpointFile(saved));
    EXPECT_NE(ReadAll(saved).find("position='1e999 -1e999 0'"), std::string::npos) << ReadAll(saved);
    ViewpointRecorder again(&env.registry);
    ASSERT_TRUE(again.LoadViewpointFile(saved, world));
    ASSERT_EQ(again.GetCount(), 1u);
    const float infinity = std::numeric_limits<float>::infinity();
    EXPECT_EQ(again.GetViewpoint(0).position, (Vec3<float>{infinity, -infinity, 0}));

    const std::string exported = Path("range.wrl");
    ASSERT_TRUE(recorder.ExportVrml(exported));
    core::SPtr<core::RootNode> root(new core::RootNode(&env.registry, nullptr));
    ASSERT_TRUE(env.registry.LoadSceneFromUrl(exported, &root->GetChildren(), "", "", false))
        << ReadAll(exported);
    auto* read = dynamic_cast<core::Viewpoint*>(root->GetChildren().GetNode(0));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetPositionField().GetValue(), (Vec3<float>{infinity, -infinity, 0}));
}

TEST_F(ViewpointRecorderTest, CaptureTakesTheAvatarPoseAndTheBoundViewpointsWorldCentre) {
    env.registry.SetNavigationScene(nullptr);
    EXPECT_EQ(recorder.CaptureViewpoint(), nullptr);
    env.registry.SetNavigationScene(&env.world->GetRootScene());

    // The centre goes through every transforming node above the viewpoint, not only Transforms.
    const struct {
        const char* name;
        const char* world;
        Vec3<float> centre;
    } cases[] = {
        {"bound.wrl",
         "#VRML V2.0 utf8\n"
         "Transform { translation 10 0 0 scale 2 2 2 children [\n"
         "  DEF V Viewpoint { fieldOfView 0.5 centerOfRotation 1 2 3 }\n"
         "] }\n",
         {12, 4, 6}},
        {"part.x3dv",
         "#X3D V3.3 utf8\nPROFILE Full\n"
         "Transform { translation 10 0 0 children Group { children CADPart { translation 0 5 0 scale 2 2 2\n"
         "  children [ DEF V Viewpoint { fieldOfView 0.5 centerOfRotation 1 2 3 } ] } } }\n",
         {12, 9, 6}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ASSERT_TRUE(env.registry.LoadSceneFromUrl(env.WriteFile(each.name, each.world), &env.world->GetChildren(),
                                                  "", "", false));
        const core::Namespace* names = env.world->GetNamespace(false);
        core::NodeBase* viewpoint = core::Namespace::FindNode(names->GetNodeIdMap().GetId("V"), names);
        ASSERT_TRUE(viewpoint);
        env.world->RequestBind(viewpoint, false);
        ASSERT_EQ(env.world->GetRootScene().GetBoundViewpoint(), viewpoint);
        Avatar().SetWorldPosition({4, 5, 6}, core::Quaternion<float>());

        std::unique_ptr<RecordedViewpoint> captured = recorder.CaptureViewpoint();
        ASSERT_TRUE(captured);
        EXPECT_EQ(captured->position, (Vec3<float>{4, 5, 6}));
        EXPECT_FLOAT_EQ(captured->fieldOfView, 0.5f);
        EXPECT_EQ(captured->centerOfRotation, each.centre);
        EXPECT_EQ(captured->description, "");
        EXPECT_EQ(recorder.GetCount(), 0u);
        env.world->GetChildren().Clear();
    }

    const std::string path = env.WriteFile("explicit.wrl", "#VRML V2.0 utf8\nViewpoint { centerOfRotation 1 2 3 }\n");
    ASSERT_TRUE(env.registry.LoadSceneFromUrl(path, &env.world->GetChildren(), "", "", false));
    env.world->RequestBind(env.world->GetChildren().GetNode(0), false);
    Avatar().SetExplicitCenterOfRotation({7, 7, 7});
    EXPECT_EQ(recorder.CaptureViewpoint()->centerOfRotation, (Vec3<float>{7, 7, 7}));
    env.world->GetChildren().Clear();
}

TEST_F(ViewpointRecorderTest, ViewpointFileUrlOpensTheWorldItNames) {
    env.WriteFile("world.wrl", "#VRML V2.0 utf8\nGroup {}\nShape {}\n");
    const std::string views = Path("views/tour.kvf");
    std::ofstream(views, std::ios::binary) << "<Kelvra><Scene url='../world.wrl'>"
                                              "<Viewpoint description='a'/><Viewpoint description='b'/>"
                                              "</Scene></Kelvra>";
    core::SPtr<core::RootNode> root(new core::RootNode(&env.registry, nullptr));
    ASSERT_TRUE(
        core::ViewpointFileOpener::OpenUrl(&env.registry, recorder, views, &root->GetChildren(), "", false));
    EXPECT_EQ(root->GetChildren().GetCount(), 2u);
    EXPECT_EQ(recorder.GetCount(), 2u);

    // Not a viewpoint file, or one that cannot be read: the scene loading entry alone decides.
    core::SPtr<core::RootNode> plain(new core::RootNode(&env.registry, nullptr));
    EXPECT_TRUE(core::ViewpointFileOpener::OpenUrl(&env.registry, recorder, env.home.Root() + "/world.wrl",
                                                   &plain->GetChildren(), "", false));
    EXPECT_FALSE(core::ViewpointFileOpener::OpenUrl(&env.registry, recorder, "file://" + views,
                                                    &plain->GetChildren(), "", false));
    EXPECT_FALSE(core::ViewpointFileOpener::OpenUrl(
        &env.registry, recorder, env.WriteFile("self.kvf", "<x/>"), &plain->GetChildren(), "", false));
    EXPECT_EQ(recorder.GetCount(), 2u);
}

} // namespace
} // namespace iotest
