/*
 * Loads small VRML worlds, runs the engine's preprocess pass over them and checks which shapes
 * reach the root scene, where they sit relative to the eye, and which projection results. Load
 * parses and binds a world and puts the camera at z 10; MoveCamera then changes the distance.
 * Frame must run before Names or Objects, which read what the last pass left in the root scene.
 * Tile files for the GeoLOD test go to a temporary folder that the fixture removes.
 */
#include "render/opengl/walk/PreprocessWalk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/scene/AvatarBase.h"
#include "core/scene/RootNode.h"
#include "io/ParsedSceneBinder.h"
#include "io/SceneReaders.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/appearance/Shape.h"
#include "nodes/geo/GeoLOD.h"
#include "nodes/registry/NodeFactoryList.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "render/opengl/RenderScenes.h"
#include "support/EventLog.h"
#include "support/NodeTestEnv.h"

namespace core {
namespace {

// A world read from VRML text with the camera on the +Z axis looking down -Z, and the engine's walk.
class GeoPreprocessWalkTest : public ::testing::Test {
protected:
    GeoPreprocessWalkTest() { RegisterSceneReaders(env.registry); }
    ~GeoPreprocessWalkTest() override {
        // The registry lets go of the current scene before the members, and the world with them,
        // are destroyed.
        env.registry.SetCurrentScene(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // A failed parse ends only Load, not the calling test, because ASSERT_TRUE returns from the
    // function it stands in.
    void Load(const std::string& body) {
        ASSERT_TRUE(env.registry.CreateSceneFromString("#VRML V2.0 utf8\n" + body, &env.world->GetChildren(), "",
                                                       "VRML", false))
            << env.registry.GetLogText();
        ParsedSceneBinder::BindScene(env.world.Get());
        env.registry.SetCurrentScene(&env.world->GetRootScene());
        env.world->GetRootScene().SetViewportSize(200, 200);
        MoveCamera(10);
    }
    void MoveCamera(float z) {
        if (AvatarBase* avatar = env.world->GetAvatar())
            avatar->SetWorldPosition({0.0f, 0.0f, z}, Quaternion<float>(0.0f, 0.0f, 0.0f, 1.0f));
    }
    void Frame() {
        engine.ClearQueue();
        engine.GetPreprocessVisitor().PreprocessFrame();
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const OpenGLObject& object : engine.GetPreprocessVisitor().GetRootScene3D().objects)
            names.push_back(object.shape->GetName());
        return names;
    }
    const std::vector<OpenGLObject>& Objects() { return engine.GetPreprocessVisitor().GetRootScene3D().objects; }
    std::string WriteTile(const std::string& file, const std::string& shapeName) {
        std::filesystem::create_directories(folder);
        const std::filesystem::path path = folder / file;
        // The unnamed stream closes at the end of this statement, so the tile is complete on disk
        // before its path is handed out.
        std::ofstream(path) << "#VRML V2.0 utf8\nDEF " << shapeName << " Shape { geometry Box { size 1 1 1 } }\n";
        return path.string();
    }

    testsupport::NodeTestEnv env{BuiltInNodeClasses()};
    OpenGLRenderEngine engine{&env.registry};
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kelvra_geolod_" + std::to_string(::getpid()));
};

// The centre is the origin, so the camera's z is its distance: 10 is not below the range of 10 and
// gives level 1, 9.9 gives level 0, and 30 shows the root again.
TEST_F(GeoPreprocessWalkTest, GeoLodShowsItsTilesInsideRangeAndItsRootOutside) {
    const std::string tile1 = WriteTile("tile1.wrl", "Tile1");
    const std::string tile3 = WriteTile("tile3.wrl", "Tile3");
    Load("DEF Lod GeoLOD { geoSystem \"GC\" center 0 0 0 range 10\n"
         "  child1Url [\"" + (folder / "missing.wrl").string() + "\" \"" + tile1 + "\"]\n"
         "  child3Url \"" + tile3 + "\"\n"
         "  rootNode DEF Root Shape { geometry Box { size 1 1 1 } } }\n");
    auto* lod = dynamic_cast<GeoLOD*>(env.world->GetChildren().GetNode(0));
    ASSERT_NE(nullptr, lod);
    testsupport::EventLog events;
    events.Watch(*lod, "level_changed", "Lod");
    const std::vector<std::string> oneEvent{"Lod.level_changed"};

    // Exactly at the range the root level shows.
    Frame();
    EXPECT_EQ((std::vector<std::string>{"Root"}), Names());
    EXPECT_EQ(1, lod->GetLevel());
    EXPECT_EQ(oneEvent, events.Take());
    EXPECT_TRUE(lod->GetTiles(0).GetNodes().empty()) << "tiles load only when needed";

    // Inside it the tiles load, the first list from its second URL, the empty list stays empty.
    MoveCamera(9.9f);
    Frame();
    EXPECT_EQ((std::vector<std::string>{"Tile1", "Tile3"}), Names());
    EXPECT_EQ(0, lod->GetLevel());
    EXPECT_EQ(1u, lod->GetTiles(0).GetCount());
    EXPECT_EQ(0u, lod->GetTiles(1).GetCount());
    Frame();
    EXPECT_EQ((std::vector<std::string>{"Tile1", "Tile3"}), Names());
    // Empties the log of the two frames before, so the single event expected next can only come
    // from the frame that follows.
    events.Take();
    Frame();
    EXPECT_EQ(oneEvent, events.Take()) << "sent every frame, changed or not";

    MoveCamera(30);
    Frame();
    EXPECT_EQ((std::vector<std::string>{"Root"}), Names());
    EXPECT_EQ(1u, lod->GetTiles(0).GetCount()) << "loaded tiles stay";
}

TEST_F(GeoPreprocessWalkTest, BoundGeoViewpointsFieldOfViewShapesTheProjection) {
    Load("GeoViewpoint { fieldOfView 1.2 }\nShape { geometry Box {} }\n");
    Frame();
    const RenderProjection& projection = engine.GetPreprocessVisitor().GetRootScene3D().projection;
    // Half of the 1.2 field of view is 0.6, and tan 0.6 is about 0.684; the viewport is 200 by
    // 200, so width and height give the same ratio.
    EXPECT_NEAR(std::tan(0.6f), projection.right / projection.nearDistance, 1e-4f);
}

TEST_F(GeoPreprocessWalkTest, GeoTransformAndGeoLocationPlaceTheirChildren) {
    Load("GeoTransform { translation 0 0 -5 geoCenter 100 100 100 children DEF Moved Shape { geometry Box {} } }\n"
         "GeoLocation { geoCoords 45 7 100\n"
         "  geoOrigin GeoOrigin { geoCoords 45 7 100 rotateYUp TRUE }\n"
         "  children DEF Placed Shape { geometry Box {} } }\n");
    Frame();
    ASSERT_EQ((std::vector<std::string>{"Moved", "Placed"}), Names());
    // With no rotation or scale geoCenter cancels out, leaving z -5; seen from z 10 that is -15.
    // The second shape's geoCoords equal its geoOrigin's, so it lands on the world origin, at -10.
    EXPECT_NEAR(Objects()[0].eyePoint.z, -15.0f, 1e-4f);
    EXPECT_NEAR(Objects()[1].eyePoint.z, -10.0f, 1e-2f);
    EXPECT_NEAR(Objects()[1].eyePoint.x, 0.0f, 1e-2f);
    EXPECT_NEAR(Objects()[1].eyePoint.y, 0.0f, 1e-2f);
}

} // namespace
} // namespace core
