// A frame of a world shown in the embeddable control, as its host's loop drives it: the timer message
// goes to the control, which hands it to the engine and asks for the status text. The floor, timed in
// the same iterations, is the same frame of a second application object that the benchmark drives
// directly, with no control between, in a window of the same size. Needs an X display (Xvfb will do).
#include "ContainerHost.h"

#include "app/ApplicationBase.h"
#include "app/WindowManager.h"
#include "services/Registry.h"
#include "support/FloorRatio.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int kFramesPerIteration = 20;
constexpr int kSide = 200;

void WriteFiles(const std::filesystem::path& folder, std::string& world) {
    const std::filesystem::path config = folder / "config" / "Kelvra" / "KelvraPlayer" / "Config";
    std::filesystem::create_directories(config);
    // The frames run back to back, not paced.
    std::ofstream(config / "KelvraPlayer5.xml") << "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<Kelvra>\n"
                                                   "  <Key name=\"interface\">\n    <Int name=\"maxFPS\" value=\"100000\" />\n"
                                                   "  </Key>\n</Kelvra>\n";
    world = (folder / "frame.wrl").string();
    std::ofstream(world) << "#VRML V2.0 utf8\n"
                            "Viewpoint { position 0 0 8 }\n"
                            "Shape { appearance Appearance { material Material { diffuseColor 1 0.5 0 } }\n"
                            "        geometry Box { size 2 2 2 } }\n"
                            "Transform { translation 3 0 0 children Shape { geometry Sphere { } } }\n";
}

void BM_ControlFrame(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no X display");
        return;
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kelvra-control-bench-" + std::to_string(getpid()));
    std::string world;
    WriteFiles(folder, world);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    {
        std::string error;
        auto library = container::ControlLibrary::Open(KELVRA_CONTROL_LIBRARY, error);
        container::HostWindow controlWindow;
        container::HostWindow directWindow;
        com::ComPtr<control::IEmbeddedControl> control;
        if (!library || !controlWindow.Create(kSide, kSide) || !directWindow.Create(kSide, kSide) ||
            com::Failed(library->CreateControl(control))) {
            state.SkipWithError("no control library or window");
            return;
        }
        com::ComPtr<container::Site> site = com::MakeObject<container::Site>();
        control->SetClientSite(site.Get());
        com::ComPtr<container::PropertyBag> bag = com::MakeObject<container::PropertyBag>();
        bag->values[u"Url"] = com::Variant::FromText(container::Widen(world));
        control->Load(bag.Get());
        if (com::Failed(control->CreateInWindow(controlWindow.Id(), kSide, kSide))) {
            state.SkipWithError("the control's engine did not start");
            return;
        }

        core::ApplicationBase* direct = CreateInstance();
        direct->Initialize(false, nullptr, 0, "Config/KelvraPlayer5.xml", std::string());
        direct->Start(0, true);
        direct->CreateMainWindow(directWindow.Id(), 0, 0, 0, 0);
        direct->WindowProc(directWindow.Id(), control::message::kCreate, 0, 0, nullptr);
        direct->WindowProc(directWindow.Id(), control::message::kSize, 0, container::PointParameter(kSide, kSide), nullptr);
        direct->LoadUrl(world, "", "", false, true, "");
        // Both worlds read and drawn before the timing starts.
        for (int frame = 0; frame < 60; ++frame) {
            control->WindowProc(control::message::kTimer, 1, 0);
            direct->WindowProc(directWindow.Id(), control::message::kTimer, 1, 0, nullptr);
        }

        benchsupport::FloorTimes times;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            for (int frame = 0; frame < kFramesPerIteration; ++frame)
                control->WindowProc(control::message::kTimer, 1, 0);
            const double ours = benchsupport::SecondsSince(start);
            const auto floorStart = std::chrono::steady_clock::now();
            for (int frame = 0; frame < kFramesPerIteration; ++frame)
                direct->WindowProc(directWindow.Id(), control::message::kTimer, 1, 0, nullptr);
            times.Add(ours, benchsupport::SecondsSince(floorStart));
            state.SetIterationTime(ours);
        }
        times.Report(state);
        direct->Shutdown();
        delete direct;
        control->DestroyWindow();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ControlFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
