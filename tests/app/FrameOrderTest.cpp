#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/MainWindow.h"
#include "app/WindowManager.h"
#include "app/WindowMessages.h"
#include "core/scene/RootNode.h"
#include "driver/WorldLoadReport.h"
#include "services/Registry.h"
#include "services/util/TimeValues.h"

// The player's window loop and the headless driver run the same frame: the same world, stepped at the
// same fixed time step, sees the same events in the same order in both.
namespace {

const std::string kWorld = KELVRA_TEST_DATA_DIR "/app/frame-order.x3dv";
constexpr int kFrames = 12;
// The player's fixed step when it records without a frame rate of its own.
constexpr double kPlayerFixedStep = 1.0 / 25.0;

// The script's lines of its first frames, each "order N ...", from its first frame on.
std::vector<std::string> OrderLines(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find("order ");
        if (at == std::string::npos)
            continue;
        const int frame = std::atoi(line.c_str() + at + 6);
        if (frame >= 1 && frame <= kFrames)
            lines.push_back(line.substr(at));
    }
    return lines;
}

std::vector<std::string> PlayerFrames() {
    apptest::ApplicationPtr app = apptest::MakeInitialized();
    app->Start(0, true);
    app->CreateMainWindow(0, core::ui::kUseDefault, core::ui::kUseDefault, 320, 240);
    core::Registry* registry = app->GetRegistry();
    auto* window = static_cast<core::MainWindow*>(app->GetMainWindow());
    core::WindowManager* manager = registry->GetWindowManager();
    manager->SetFixedStep(true);
    window->LoadUrl(kWorld, "", "", true, true, "");
    std::string log;
    for (int turn = 0; turn < 4 * kFrames && OrderLines(log).size() < 4u * kFrames; ++turn) {
        manager->SetFrameLimit(1);
        app->Run();
        log += registry->TakeLogText();
    }
    return OrderLines(log);
}

std::vector<std::string> DriverFrames() {
    worldload::BrowserContext context;
    context.registry.SetEventTime(core::TimeNow());
    core::SPtr<core::RootNode> world(new core::RootNode(&context.registry, nullptr));
    worldload::WorldLoadReport report;
    worldload::LoadWorldInto(context, *world, kWorld, worldload::LoadOptions(), report);
    EXPECT_TRUE(report.loaded);
    worldload::RunLoadedWorld(context, *world, kWorld, 2 * kFrames, kPlayerFixedStep);
    const std::string log = context.registry.TakeLogText();
    context.scenes->Reset();
    world->GetChildren().Clear();
    return OrderLines(log);
}

TEST(FrameOrder, ThePlayersFrameAndTheDriversFrameSeeTheSameEvents) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    const std::vector<std::string> driver = DriverFrames();
    const std::vector<std::string> player = PlayerFrames();
    ASSERT_GE(driver.size(), 3u * kFrames) << "every frame prepares, ticks, moves the body and ends";
    EXPECT_EQ(player, driver);
}

} // namespace
