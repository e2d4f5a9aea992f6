#include <gtest/gtest.h>

#include <string>

#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "java/JavaWorld.h"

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
