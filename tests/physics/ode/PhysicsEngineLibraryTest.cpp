#include "core/names/Namespace.h"
#include "core/scene/SceneManagerBase.h"
#include "driver/WorldLoadReport.h"
#include "nodes/physics/RigidBody.h"
#include "physics/ode/PhysicsEngineLibrary.h"
#include "services/support/TempHome.h"
#include "services/util/DynamicLibrary.h"
#include "services/util/TimeValues.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A world as the player runs it, for a second of frames.
struct RunWorld {
    RunWorld(const std::string& physicsLibrary, const std::string& file) : context(physicsLibrary) {
        // Making the node table makes a collection of each kind: that alone must not open the library.
        log = context.registry.TakeLogText();
        const std::string url = std::string(KELVRA_TEST_DATA_DIR) + "/" + file;
        context.registry.SetEventTime(core::TimeNow());
        worldload::LoadWorldInto(context, *world, url, worldload::LoadOptions(), report);
        worldload::ActivateWorld(context, *world, url);
        for (int frame = 0; frame < 60; ++frame)
            worldload::StepWorld(context, 1.0 / 60.0);
        log += context.registry.TakeLogText();
    }
    ~RunWorld() {
        context.scenes->Reset();
        world->GetChildren().Clear();
    }
    float Height(const std::string& body) {
        const core::Namespace* names = world->GetNamespace(false);
        auto* node =
            dynamic_cast<core::RigidBody*>(core::Namespace::FindNode(names->GetNodeIdMap().GetId(body), names));
        EXPECT_NE(node, nullptr) << body;
        return node ? node->position.GetValue().y : 0.0f;
    }

    testsupport::TempHome home;
    worldload::BrowserContext context;
    core::SPtr<core::RootNode> world{new core::RootNode(&context.registry, nullptr)};
    worldload::WorldLoadReport report;
    std::string log;
};

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The engine's library beside the engine library simulates the world; without a usable one the world loads
// and runs without physics (its bodies stay where the file puts them), which is said once however many
// collections ask, and only when a world has physics.
TEST(PhysicsEngineLibraryTest, WorldsRunThroughTheLibraryOrWithoutPhysicsWhenItCannotBeOpened) {
    const std::string missing = "/nonexistent/" + std::string(core::kPhysicsEngineLibrary);
    const std::string noEntry = core::EngineLibraryFolder() + "/libKelvraEngine.so";
    struct Case {
        std::string library;
        const char* world;
        std::string message; // empty: none
    };
    const Case cases[] = {
        {{}, "physics/falling-box.x3dv", {}},
        {missing, "physics/falling-box.x3dv", missing + " could not be loaded ("},
        {noEntry, "physics/falling-box.x3dv", noEntry + " has no KelvraCreatePhysicsEngine"},
        {missing, "worlds/primitives.wrl", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library + " " + c.world);
        RunWorld run(c.library, c.world);
        ASSERT_TRUE(run.report.loaded);
        EXPECT_EQ(Count(run.log, "Physics is not available"), c.message.empty() ? 0u : 1u) << run.log;
        if (!c.message.empty()) {
            EXPECT_EQ(Count(run.log, "Physics is not available: " + c.message), 1u) << run.log;
        }
        if (std::string(c.world).find("physics/") != 0)
            continue;
        EXPECT_EQ(run.report.nodesByType["Box"], 3u);
        if (c.message.empty()) {
            EXPECT_LT(run.Height("Falling"), 3.0f);
        } else {
            EXPECT_FLOAT_EQ(run.Height("Falling"), 4.0f);
        }
    }
}

} // namespace
