#include <gtest/gtest.h>

#include <string>

#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/names/Namespace.h"
#include "core/names/NodeIdMap.h"
#include "core/node/NodeBase.h"
#include "driver/WorldLoadReport.h"
#include "java/JavaTestSupport.h"

namespace {

using javatest::kFixtures;

// A world with Java scripts, loaded and made current as the player does.
struct JavaWorld {
    explicit JavaWorld(const std::string& file) : world(new core::RootNode(&context.registry, nullptr)) {
        worldload::WorldLoadReport report;
        worldload::LoadWorldInto(context, *world, kFixtures + file, worldload::LoadOptions(), report);
        EXPECT_TRUE(report.loaded) << file;
        worldload::ActivateWorld(context, *world, kFixtures + file);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            worldload::StepWorld(context, 1.0 / 60.0);
    }
    core::NodeBase* Named(const std::string& name) {
        core::Namespace* space = world->GetNamespace(false);
        return space->GetNodeIdMap().GetNode(space->GetNodeIdMap().GetId(name));
    }
    template <class F> F& Field(const std::string& node, const std::string& field) {
        core::NodeBase* owner = Named(node);
        return dynamic_cast<F&>(*owner->GetField(owner->GetFieldIndex(field)));
    }

    worldload::BrowserContext context;
    core::SPtr<core::RootNode> world;
};

TEST(JavaScriptNode, AClassBesideTheWorldHearsItsInputsAndWritesItsOutputs) {
    JavaWorld w("mover.wrl");
    EXPECT_NE(w.context.registry.GetLogText().find("Mover ready in"), std::string::npos);
    w.Run(30);
    // The clock's fraction reached the script's listener; its output reached the Transform by route. How
    // far the clock got depends on when the class was ready, so only the direction is asked.
    const float x = w.Field<core::SF<core::Vec3<float>>>("T", "translation").GetValue().x;
    EXPECT_GT(x, 0.0f);
    EXPECT_LT(x, 10.0f);
    // The per-frame observer is asked every frame.
    EXPECT_GE(w.Field<core::SF<int>>("MOVER", "frames").GetValue(), 29);
}

TEST(JavaScriptNode, ExceptionsAreLoggedAndTheFrameGoesOn) {
    JavaWorld w("thrower.wrl");
    w.context.registry.TakeLogText();
    w.Run(3);
    const std::string log = w.context.registry.TakeLogText();
    const std::string line = "Unhandeled Java exception occured calling method: eventsProcessed";
    size_t count = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
        ++count;
    EXPECT_GE(count, 1u);
    EXPECT_LE(count, 3u);
}

TEST(JavaScriptNode, RemoteClassesAreRefusedUnlessTheSettingAllowsThem) {
    JavaWorld w("remote.wrl");
    const std::string log = w.context.registry.GetLogText();
    EXPECT_NE(log.find("Java class 'http://127.0.0.1:9/Mover.class' is not on the local file system"),
              std::string::npos);
    EXPECT_NE(log.find("Unable to initialize script"), std::string::npos);
}

} // namespace
