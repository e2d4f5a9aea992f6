#include "core/names/Namespace.h"
#include "core/scene/SceneManagerBase.h"
#include "driver/WorldLoadReport.h"
#include "nodes/physics/RigidBody.h"
#include "physics/ode/PhysicsEngineLibrary.h"
#include "services/support/TempHome.h"
#include "services/util/DynamicLibrary.h"
#include "services/util/TimeValues.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

namespace {

// The world a player shows, run for a second of frames: the box is dropped from y 4 onto a ground slab.
struct FallingBoxWorld {
    explicit FallingBoxWorld(const std::string& physicsLibrary) : context(physicsLibrary) {
        const std::string url = std::string(KELVRA_TEST_DATA_DIR) + "/physics/falling-box.x3dv";
        context.registry.SetEventTime(core::TimeNow());
        worldload::LoadWorldInto(context, *world, url, worldload::LoadOptions(), report);
        worldload::ActivateWorld(context, *world, url);
        for (int frame = 0; frame < 60; ++frame)
            worldload::StepWorld(context, 1.0 / 60.0);
        log = context.registry.TakeLogText();
    }
    ~FallingBoxWorld() {
        context.scenes->Reset();
        world->GetChildren().Clear();
    }
    float BoxHeight() {
        const core::Namespace* names = world->GetNamespace(false);
        auto* body = dynamic_cast<core::RigidBody*>(
            core::Namespace::FindNode(names->GetNodeIdMap().GetId("Falling"), names));
        EXPECT_NE(body, nullptr);
        return body ? body->position.GetValue().y : 0.0f;
    }
    static size_t Count(const std::string& text, const std::string& part) {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    testsupport::TempHome home;
    worldload::BrowserContext context;
    core::SPtr<core::RootNode> world{new core::RootNode(&context.registry, nullptr)};
    worldload::WorldLoadReport report;
    std::string log;
};

// The engine is made by the library beside the engine library, opened when the world's collections ask for it.
TEST(PhysicsEngineLibraryTest, APhysicsWorldSimulatesThroughTheLibraryBesideTheEngine) {
    FallingBoxWorld world({});
    ASSERT_TRUE(world.report.loaded);
    core::PhysicsEngineBase* engine = world.context.registry.GetPhysicsEngine();
    ASSERT_NE(engine, nullptr) << world.log;
    Dl_info code{};
    ASSERT_NE(dladdr(*reinterpret_cast<void**>(engine), &code), 0);
    EXPECT_EQ(std::string(code.dli_fname), core::EngineLibraryFolder() + "/" + core::kPhysicsEngineLibrary);
    EXPECT_LT(world.BoxHeight(), 3.0f);
    EXPECT_EQ(world.log.find("Physics is not available"), std::string::npos) << world.log;
}

// Without a usable library the world loads and runs, said once however many collections ask, and its bodies
// stay where the file puts them.
TEST(PhysicsEngineLibraryTest, AnUnusableLibraryIsSaidOnceAndTheWorldRunsWithoutPhysics) {
    struct Case {
        std::string library;
        std::string message;
    };
    const std::string engineLibrary = core::EngineLibraryFolder() + "/libKelvraEngine.so";
    const Case cases[] = {
        {"/nonexistent/" + std::string(core::kPhysicsEngineLibrary), "/nonexistent/libKelvraPhysics.so could not be loaded ("},
        {engineLibrary, engineLibrary + " has no KelvraCreatePhysicsEngine"},
    };
    for (const Case& c : cases) {
        FallingBoxWorld world(c.library);
        ASSERT_TRUE(world.report.loaded) << c.library;
        EXPECT_EQ(world.context.registry.GetPhysicsEngine(), nullptr);
        EXPECT_EQ(FallingBoxWorld::Count(world.log, "Physics is not available: " + c.message), 1u) << world.log;
        EXPECT_EQ(FallingBoxWorld::Count(world.log, "Physics is not available"), 1u) << world.log;
        EXPECT_FLOAT_EQ(world.BoxHeight(), 4.0f);
        EXPECT_EQ(world.report.nodesByType["Box"], 3u);
    }
}

} // namespace
