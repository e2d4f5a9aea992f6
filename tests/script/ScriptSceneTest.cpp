#include "core/names/Namespace.h"
#include "core/names/NodeIdMap.h"
#include "core/routes/RouteVector.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
#include "driver/WorldLoadReport.h"
#include "script/ScriptWorldChecks.h"
#include "script/bindings/ScriptSceneObjects.h"
#include "services/support/TempHome.h"
#include "support/GrowthRatio.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

using ::testing::HasSubstr;

const std::string kSceneDataDir = std::string(KELVRA_TEST_DATA_DIR) + "/script/";

worldload::WorldLoadReport LoadSceneWorld(const std::string& file, double seconds, int maxRunMilliseconds) {
    worldload::LoadOptions options;
    options.seconds = seconds;
    options.settings = {{"config/script/maxRunMilliseconds", maxRunMilliseconds}};
    return worldload::LoadWorld(kSceneDataDir + file, options);
}

// One script reads and edits the scene around it through Browser.currentScene; each line is what it printed
// or what the browser reported, in order.
TEST(ScriptScene, SceneObjectReadsAndEditsTheWorld) {
    const worldload::WorldLoadReport report = LoadSceneWorld("scene_objects.x3dv", 0.1, 2000);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    const char* const expected[] = {
        "scene [X3DScene] 3.2 Immersive Immersive 3\n",
        "components 2 Geospatial:1 NURBS:2\n",
        "meta tester||\n",
        "meta again me\n",
        // Writing the copy leaves the world's root nodes alone.
        "roots 4 #DEF T\nTransform{} #DEF Inspector\nScript{}\n",
        "with 4\n",
        "protos 1 Pt false 0 6 undefined\n",
        "field a 11 5\n",
        "field b 8 36\n",
        "extern 1 Ext true 2 missing-two.x3dv 6\n",
        "instance Pt{} 1 2 3\n",
        "createProto 1 2 3 undefined\n",
        "createNode Transform{} 0 0 0 undefined undefined\n",
        "routes 1 [Route] #DEF Clock\nTimeSensor{} fraction_changed #DEF Mover\nPositionInterpolator{} set_fraction true false\n",
        "added translation scale 2\n",
        "kept 2\n",
        "quiet undefined undefined undefined\n",
        "WARNING: Unknown from field 'nope' in Scene.AddRoute",
        "WARNING: Unknown to field 'set_nope' in Scene.AddRoute",
        "WARNING: Field types do not match in Scene.AddRoute",
        "named #DEF T\nTransform{} undefined\n",
        "renamed #DEF Made\nTransform{}\n",
        "removed undefined 3\n",
        "imports undefined undefined\n",
        "WARNING: Scene does not have a member called profile",
        "WARNING: Scene does not have a method called toString",
        "text undefined\n",
        "same true false\n",
        "world true\n",
        "WARNING: FieldDefinition does not have a member called type",
        "definition [X3DFieldDefinition] undefined true false\n",
        "WARNING: X3DFieldDefinition does not have a member called name",
        "profiles 6 Core:3 3 true\n",
        "WARNING: ProfileInfo does not have a member called title",
        "profile components true Interactive 0 undefined\n",
        // The added route carried the translation until it was deleted; a deleted route has no ends.
        "routed 2 3 4\n",
        "deleted 1 undefined undefined\n",
        "unrouted 2 3 4 5 6 7\n",
    };
    size_t at = 0;
    for (const char* line : expected) {
        const size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing in order: " << line << "\n" << text;
        at = found + 1;
    }
}

// Walking a scene's root nodes or routes one element at a time takes time in proportion to the scene, and so
// does reading a member of each route and deleting every route through a list read before, in a scene the
// script made and in its own: the world prints how many times longer a scene eight times as large took.
TEST(ScriptScene, RootNodeAndRouteWalksGrowInProportion) {
    const worldload::WorldLoadReport report = LoadSceneWorld("scene_list_reads.wrl", 0.02, 60000);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("scenes 200 200 1600 1600\n"));
    EXPECT_THAT(text, HasSubstr("made 200 1600\nmade routes x"));
    EXPECT_THAT(text, HasSubstr("own 1000\nown 8000\nown routes x"));
    EXPECT_THAT(text, HasSubstr(" left 0\n"));
    scriptworlds::ExpectGrowthsInProportion(
        text, {"rootNodes x", "routes x", "made routes x", "own routes x", "made deletes x", "own deletes x"});
    EXPECT_EQ(report.warningCount, 0u) << text;
}

// A world of a Script node and `count` routes, loaded and kept.
struct RoutedWorld {
    RoutedWorld(const std::string& path, int count) {
        std::ofstream file(path);
        file << "#VRML V2.0 utf8\nDEF S Script { url \"javascript: function initialize() {}\" }\n";
        for (int i = 0; i < count; ++i)
            file << "DEF T" << i << " TimeSensor {} ROUTE T" << i << ".isActive TO T" << i
                 << ".set_enabled\n";
        file.close();
        worldload::WorldLoadReport report;
        worldload::LoadWorldInto(context, *world, path, worldload::LoadOptions(), report);
        EXPECT_TRUE(report.loaded) << report.Format();
        core::NodeIdMap& names = world->GetNamespace(false)->GetNodeIdMap();
        script = names.GetNode(names.GetId("S"));
    }
    ~RoutedWorld() {
        context.scenes->Reset();
        world->GetChildren().Clear();
    }
    const core::RouteVector& Routes() const { return world->GetNamespace(false)->GetRouteVector(); }

    worldload::BrowserContext context;
    core::SPtr<core::RootNode> world{new core::RootNode(&context.registry, nullptr)};
    core::NodeBase* script = nullptr;
};

// A route object made for each route of the script's scene, its members read a few times, costs the same for
// every route however many the scene holds; so does a copy handed to the script node again, as a V8 route
// object is made from the list's.
TEST(ScriptScene, RouteObjectsFindTheirRoutesInConstantTime) {
    testsupport::TempHome home;
    const RoutedWorld small(home.Root() + "/small.wrl", 1000);
    const RoutedWorld large(home.Root() + "/large.wrl", 8000);
    ASSERT_EQ(small.Routes().Size(), 1000u);
    ASSERT_EQ(large.Routes().Size(), 8000u);
    const double growth = growthtest::GrowthRatio(
        [&](int size) {
            const RoutedWorld& routed = size == 1000 ? small : large;
            size_t found = 0;
            for (size_t i = 0; i < routed.Routes().Size(); ++i) {
                core::Route* route = routed.Routes().At(i);
                const core::ScriptRouteHandle handle(routed.script, route);
                core::ScriptRouteHandle copy(handle);
                copy.SetScriptNode(routed.script);
                for (int read = 0; read < 2; ++read)
                    found += (handle.GetLiveRoute() == route) + (copy.GetLiveRoute() == route);
            }
            EXPECT_EQ(found, 4 * routed.Routes().Size());
        },
        1000, 8000);
    EXPECT_LT(growth, 24);
}

// Only the first URL is read, and its nodes reach the named MFNode input at once; malformed calls do nothing.
TEST(ScriptScene, NodesFromAUrlReachTheNamedInput) {
    worldload::LoadOptions options;
    options.seconds = 0.05;
    const worldload::WorldLoadReport report = worldload::LoadWorld(kSceneDataDir + "from_url.wrl", options);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("loaded 2 1 2 3\n"));
    EXPECT_THAT(text, HasSubstr("still 2\n"));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("missing.wrl")));
}

// Calls with missing or wrong arguments answer undefined or change nothing, and a script that takes its own
// node out of the world finishes its function.
TEST(ScriptScene, HostileCallsNeverCrash) {
    worldload::LoadOptions options;
    options.seconds = 0.05;
    const worldload::WorldLoadReport report = worldload::LoadWorld(kSceneDataDir + "scene_hostile.wrl", options);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    for (const char* line : {
             "named undefined undefined undefined undefined undefined undefined undefined undefined undefined "
             "undefined undefined\n",
             "WARNING: Route does not have a member called sourceNode",
             "WARNING: Route does not have a member called foo",
             "route undefined fraction_changed\n",
             "WARNING: ProtoDeclaration does not have a member called name",
             "WARNING: ProtoDeclaration does not have a method called toString",
             "declaration undefined Box3 1 0\n",
             "kept roots 3\n",
             "after undefined 2\n",
         })
        EXPECT_THAT(text, HasSubstr(line)) << text;
}

// A route the script makes between nodes of an Inline is found in the Inline's scene, until it is deleted.
TEST(ScriptScene, RouteBetweenNodesOfAnInlineKeepsItsEnds) {
    worldload::LoadOptions options;
    options.seconds = 0.05;
    const worldload::WorldLoadReport report = worldload::LoadWorld(kSceneDataDir + "inline_routes.wrl", options);
    ASSERT_TRUE(report.loaded) << report.Format();
    const std::string text = report.Format();
    EXPECT_THAT(text, HasSubstr("made fraction_changed set_fraction CLOCK MOVE\n"));
    EXPECT_THAT(text, HasSubstr("deleted undefined undefined\n"));
}

} // namespace
