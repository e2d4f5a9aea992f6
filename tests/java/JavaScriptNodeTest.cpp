#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/proto/Proto.h"
#include "java/InternalJava.h"
#include "java/JavaWorld.h"
#include "nodes/script/Script.h"
#include "nodes/structure/Inline.h"

namespace {

using javatest::JavaWorld;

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
    const int frames = w.Field<core::SF<int>>("MOVER", "frames").GetValue();
    EXPECT_GE(frames, 29);
    // The listener hears each fraction once: one per frame at most.
    const int heard = w.Field<core::SF<int>>("MOVER", "heard").GetValue();
    EXPECT_GE(heard, 1);
    EXPECT_LE(heard, frames + 1);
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

// A script's browser works on the scene the Script sits in: an inlined file's or a prototype instance's
// names, routes and root nodes are its own, and the world's stay the world's.
TEST(JavaScriptNode, TheBrowserWorksOnTheSceneTheScriptSitsIn) {
    JavaWorld w("scenes.wrl");
    w.Run(3);
    auto* inlined = dynamic_cast<core::Inline*>(w.Named("INLINE"));
    auto* holder = dynamic_cast<core::Proto*>(w.Named("HOLDER"));
    ASSERT_TRUE(inlined && holder);
    ASSERT_GE(inlined->GetContent().GetNodes().size(), 3u) << "the inlined file was not read";
    const auto seen = [](core::Namespace* space, const std::string& name) {
        core::NodeBase* probe = space->GetNodeIdMap().GetNode(space->GetNodeIdMap().GetId(name));
        return probe ? dynamic_cast<core::SF<std::string>&>(*probe->GetField(probe->GetFieldIndex("seen"))).GetValue()
                     : "no probe " + name;
    };
    EXPECT_EQ(seen(w.world->GetNamespace(false), "WORLD_PROBE"), "names OUTER, root nodes 4 then 5, routes 0");
    EXPECT_EQ(seen(inlined->GetNamespace(false), "INNER_PROBE"), "names INNER, root nodes 3 then 4, routes 1");
    EXPECT_EQ(seen(holder->GetNamespace(false), "PROTO_PROBE"), "names IN_PROTO, root nodes 1 then 2, routes 0");
    // Each new node went where its script saw it.
    EXPECT_EQ(w.world->GetChildren().GetNodes().size(), 5u);
    EXPECT_EQ(inlined->GetContent().GetNodes().size(), 4u);
    EXPECT_EQ(holder->GetBody().GetNodes().size(), 2u);
}

// The class of a Script in an inlined file is looked for beside that file, not beside the world.
TEST(JavaScriptNode, AScriptInAnInlinedFileFindsItsClassBesideThatFile) {
    const std::filesystem::path folder = std::filesystem::path(javatest::kFixtures) / "away";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "world.wrl") << "#VRML V2.0 utf8\nDEF INLINE Inline { url \"../scenes-inner.wrl\" }\n";
    {
        JavaWorld w("away/world.wrl");
        w.Run(2);
        auto* inlined = dynamic_cast<core::Inline*>(w.Named("INLINE"));
        ASSERT_NE(inlined, nullptr);
        core::NodeIdMap& names = inlined->GetNamespace(false)->GetNodeIdMap();
        core::NodeBase* probe = names.GetNode(names.GetId("INNER_PROBE"));
        ASSERT_NE(probe, nullptr) << "the inlined file was not read";
        EXPECT_EQ(dynamic_cast<core::SF<std::string>&>(*probe->GetField(probe->GetFieldIndex("seen"))).GetValue(),
                  "names INNER, root nodes 3 then 4, routes 1");
    }
    std::filesystem::remove_all(folder);
}

// A class that cannot be started is tried again at each later Initialize: it may have arrived since. The
// engine adds nothing to the log of its own about it.
TEST(JavaScriptNode, AFailedStartIsTriedAgainAtTheNextInitialize) {
    const std::filesystem::path folder = std::filesystem::path(javatest::kFixtures) / "late";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "late.wrl") << "#VRML V2.0 utf8\nDEF LATE Script { url \"Thrower.class\" }\n";
    JavaWorld w("late/late.wrl");
    auto* script = dynamic_cast<core::Script*>(w.Named("LATE"));
    ASSERT_NE(script, nullptr);
    auto* engine = dynamic_cast<core::InternalJava*>(script->GetEngine());
    ASSERT_NE(engine, nullptr);
    EXPECT_FALSE(engine->IsStarted());
    EXPECT_EQ(w.context.registry.GetLogText().find("Thrower"), std::string::npos) << w.context.registry.GetLogText();
    std::filesystem::copy_file(std::filesystem::path(javatest::kFixtures) / "Thrower.class", folder / "Thrower.class");
    EXPECT_TRUE(engine->Initialize());
    EXPECT_TRUE(engine->IsStarted());
    std::filesystem::remove_all(folder);
}

} // namespace
