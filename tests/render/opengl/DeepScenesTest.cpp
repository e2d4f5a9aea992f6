// Every walk of a scene recurses once a level: at the deepest scene the depth bound allows, built from
// each kind of grouping node through prototype bodies, drawing, bounds, picking, writing and freeing all
// hold, in the sanitizer build as in the player's.
#include "physics/picking/support/PickWorld.h"
#include "render/opengl/SnapshotPixels.h"

#include "io/vrml/VRMLExporter.h"
#include "io/x3d/X3DExporter.h"
#include "runtime/FreeCacheVisitor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Four prototypes, each a nest of `levels` grouping nodes around the one before; the innermost holds a box
// in front of the viewpoint.
std::string DeepWorldBody(const std::string& open, const std::string& close, int levels) {
    auto nest = [&](const std::string& inside) {
        std::string text;
        for (int level = 0; level < levels; ++level)
            text += open;
        text += inside;
        for (int level = 0; level < levels; ++level)
            text += close;
        return text;
    };
    std::string text = "PROTO Q0 [] { " + nest("Shape { geometry Box { size 4 4 4 } }") + " }\n";
    for (int i = 1; i < 4; ++i)
        text += "PROTO Q" + std::to_string(i) + " [] { " + nest("Q" + std::to_string(i - 1) + " {}") + " }\n";
    return text + "Q3 {}\n";
}

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Draws the world in 64 x 48 through the player's snapshot path for a few frames and reads the picture.
bool DrawInto(kelvra_snapshot_test::SnapshotPixels& pixels, const std::string& world,
              const std::vector<std::pair<std::string, int>>& settings, std::string& log) {
    worldload::SnapshotOptions options;
    options.url = world;
    options.outputPath = (pixels.Folder() / "drawn.png").string();
    options.width = 64;
    options.height = 48;
    options.seconds = 0.1;
    options.echoLog = false;
    options.settings = settings;
    return worldload::TakeSnapshot(options, log) == worldload::SnapshotResult::Written &&
           pixels.Load(options.outputPath);
}

struct Kind {
    const char* open;
    const char* close;
    // Levels a prototype's nest may have for the whole to stay within the bound: a built-in prototype's
    // node takes two, its instance and its body.
    int levels;
    // Whether the box ends up in the middle of the view: a GeoLocation puts it on the globe, a Transform2D
    // in the 2D scene.
    bool seen = true;
};

const Kind kKinds[] = {
    {"Transform { children [ ", " ] }", 510},
    // An eighth of a turn a level, a whole number of turns in all: the box around each turned box grows by
    // the root of two, and 200 levels of it pass the root of the largest float.
    {"Transform { rotation 0 0 1 0.785398 children [ ", " ] }", 50},
    {"Group { children [ ", " ] }", 510},
    // Each Billboard's box is the cube of its child's diagonal: nested this deep they pass the largest float.
    {"Billboard { axisOfRotation 0 0 0 children [ ", " ] }", 510},
    {"Collision { children [ ", " ] }", 510},
    {"Anchor { children [ ", " ] }", 510},
    {"Switch { whichChoice 0 children [ ", " ] }", 510},
    {"LOD { children [ ", " ] }", 510},
    {"GeoTransform { children [ ", " ] }", 510},
    {"GeoLocation { children [ ", " ] }", 510, false},
    {"Transform2D { children [ ", " ] }", 510, false},
    {"HAnimJoint { children [ ", " ] }", 255},
};

TEST(DeepScenesTest, EveryWalkHoldsAtTheDeepestSceneTheBoundAllows) {
    kelvra_snapshot_test::SnapshotPixels pixels{"DeepScenes"};
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.open);
        const std::string body = DeepWorldBody(kind.open, kind.close, kind.levels);
        const std::string world = (pixels.Folder() / "deep.x3dv").string();
        std::ofstream(world) << "#X3D V3.3 utf8\nPROFILE Full\nViewpoint { position 0 0 10 }\n" << body;
        std::string log;
        ASSERT_TRUE(DrawInto(pixels, world, {}, log)) << log;
        EXPECT_THAT(log, Not(HasSubstr("Refused"))) << log;
        picktest::PickWorld picked(body);
        const bool hit = picked.Cast({0, 0, 10}, {0, 0, -1});
        if (kind.seen) {
            EXPECT_EQ(pixels.At(32, 24), (std::array<int, 3>{255, 255, 255})) << "the box at the bottom";
            EXPECT_TRUE(hit) << "the box at the bottom picked";
        }
        core::FreeCacheVisitor(&picked.env.browser.registry).Free(*picked.env.world);
        for (const bool x3d : {false, true}) {
            const std::string written = picked.env.home.Root() + (x3d ? "/written.x3dv" : "/written.wrl");
            core::SPtr<core::SceneWriterBase> writer(
                x3d ? static_cast<core::SceneWriterBase*>(new core::X3DExporter(&picked.env.browser.registry))
                    : new core::VRMLExporter(&picked.env.browser.registry));
            ASSERT_TRUE(writer->Export(written, picked.env.world.Get(), true, false));
            EXPECT_THAT(FileText(written), HasSubstr("Box"));
        }
    }
}

// A graph of USEs doubling at each level places far more shapes than a frame draws: the frame draws the
// most it may and says so once, with the number the world places.
TEST(DeepScenesTest, AUseGraphDoublingAtEachLevelIsDrawnUpToTheMostAFrameDraws) {
    kelvra_snapshot_test::SnapshotPixels pixels{"DoublingGraph"};
    const std::string world = (pixels.Folder() / "doubling.wrl").string();
    {
        std::ofstream file(world);
        file << "#VRML V2.0 utf8\nViewpoint { position 0 0 10 }\n"
                "DEF G0 Transform { children Shape { geometry Box { size 0.5 0.5 0.5 } } }\n";
        for (int i = 1; i <= 12; ++i)
            file << "DEF G" << i << " Transform { children [ USE G" << i - 1 << " USE G" << i - 1 << " ] }\n";
    }
    std::string log;
    ASSERT_TRUE(DrawInto(pixels, world, {{"config/rendering/openGL/maxShapesPerFrame", 1000}}, log)) << log;
    const std::string message =
        "Only the first 1000 shapes of the world are drawn in a frame: it places 8191 "
        "(config/rendering/openGL/maxShapesPerFrame)";
    EXPECT_THAT(log, HasSubstr(message));
    EXPECT_EQ(log.find(message), log.rfind(message)) << "told once";
    EXPECT_EQ(pixels.At(32, 24), (std::array<int, 3>{255, 255, 255})) << "the boxes drawn";
}

} // namespace
