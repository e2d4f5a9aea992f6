// Start-up of the player to the first drawn frame of a small world, as the launcher drives it: the
// application object made, initialised and started, its window and OpenGL view created, the world
// opened (a replacing load read by the frames) and frames run until that world is drawn. Needs an X
// display (Xvfb will do); the shutdown is outside the measured time.
#include "app/ApplicationBase.h"
#include "app/WindowManager.h"
#include "app/WindowMessages.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
#include "services/Registry.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int kMaxFrames = 200;

std::string WriteWorld(const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / "startup.wrl";
    std::ofstream(path) << "#VRML V2.0 utf8\n"
                           "WorldInfo { title \"Start-up\" }\n"
                           "Viewpoint { position 0 0 8 }\n"
                           "Shape { appearance Appearance { material Material { diffuseColor 1 0.5 0 } }\n"
                           "        geometry Box { size 2 2 2 } }\n"
                           "Transform { translation 3 0 0 children Shape { geometry Sphere { } } }\n";
    return path.string();
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no X display");
        return;
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kelvra-startup-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "config");
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    const std::string world = WriteWorld(folder);
    for (auto _ : state) {
        core::ApplicationBase* application = CreateInstance();
        application->Initialize(false, nullptr, 1, "Config/KelvraPlayer5.xml", KELVRA_PLAYER_DATA_DIR "/");
        application->Start(0, true);
        application->GetRegistry()->SetSetting("config/interface/maxFPS", 1000);
        using core::ui::kUseDefault;
        if (!application->CreateMainWindow(0, kUseDefault, kUseDefault, 640, 480)) {
            state.SkipWithError("no OpenGL window");
            application->Shutdown();
            delete application;
            break;
        }
        application->GetRegistry()->GetWindowManager()->ApplyMaxFrameRateSetting();
        application->LoadUrl(world, "", "", false, true, "");
        int frames = 0;
        for (; frames < kMaxFrames; ++frames) {
            application->UpdateFrame();
            const core::RootNode* root = application->GetRegistry()->GetSceneManager()->GetCurrentRoot();
            if (root && root->GetState() > core::RootNode::StateCachesBuilt &&
                root->GetWorldUrl().find("startup.wrl") != std::string::npos)
                break;
        }
        // The frame after the activation is the first that draws the world.
        application->UpdateFrame();
        state.PauseTiming();
        state.counters["frames"] = frames + 1;
        application->Shutdown();
        delete application;
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
