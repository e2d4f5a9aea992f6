// Start-up of the player to the first drawn frame of a small world, in two forms.
// BM_StartupToFirstFrame runs it in this process, as the launcher drives it: the application object made,
// initialised and started, its window and OpenGL view created, the world opened (a replacing load read by
// the frames) and frames run until that world is drawn; the shutdown is outside the measured time. The
// libraries are already loaded here, so it shows the work of the start itself.
// BM_PlayerProcessToFirstFrame starts the player program (KelvraPlayer, which opens the engine library)
// on the same world and times it to its exit after the world's first frame: loading and relocating the
// libraries included, as a user waits for them.
// The floor, timed in the same iterations, is a bare GLX program's start (in this process, and as the
// program kelvra_bare_glx); the peer, where it is installed, is view3dscene writing its first frame of the
// same world to a file (--screenshot 0), reported as "peer_ms" and "x_peer". Both need an X display (Xvfb
// will do).
#include <GL/glew.h>

#include "app/ApplicationBase.h"
#include "app/WindowManager.h"
#include "app/WindowMessages.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
#include "services/Registry.h"
#include "support/BareGlxFirstFrame.h"
#include "support/FloorRatio.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h> // environ
#include <vector>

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

// Runs the program to its end with the extra environment entries; its seconds, or a negative value when
// it could not start or did not exit with status 0.
double RunProgramSeconds(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment) {
    std::vector<std::string> environment(extraEnvironment);
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return benchsupport::SecondsSince(start);
}

// The peer's program on the search path, or empty.
std::string FindPeer() {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    size_t begin = 0;
    while (begin <= folders.size()) {
        const size_t end = std::min(folders.find(':', begin), folders.size());
        const std::string candidate = folders.substr(begin, end - begin) + "/view3dscene";
        if (end > begin && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        begin = end + 1;
    }
    return {};
}

// The peer's first frame of the world, written to a file; negative when it failed.
double PeerFirstFrameSeconds(const std::string& peer, const std::string& world, const std::filesystem::path& folder) {
    return RunProgramSeconds({peer, world, "--screenshot", "0", (folder / "peer.png").string()}, {});
}

void ReportPeer(benchmark::State& state, std::vector<double>& ours, std::vector<double>& peer) {
    if (peer.empty())
        return;
    const double peerMedian = benchsupport::MedianOf(peer);
    state.counters["peer_ms"] = peerMedian * 1e3;
    state.counters["x_peer"] = peerMedian > 0 ? benchsupport::MedianOf(ours) / peerMedian : 0.0;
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
    const std::string peer = FindPeer();
    if (peer.empty())
        state.SetLabel("view3dscene is not installed: no peer figures");
    benchsupport::FloorTimes times;
    std::vector<double> oursSeconds;
    std::vector<double> peerSeconds;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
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
        const double seconds = benchsupport::SecondsSince(start);
        state.PauseTiming();
        state.counters["frames"] = frames + 1;
        application->Shutdown();
        delete application;
        const auto floorStart = std::chrono::steady_clock::now();
        if (!benchsupport::BareGlxFirstFrame())
            state.SkipWithError("the bare GLX program drew nothing");
        times.Add(seconds, benchsupport::SecondsSince(floorStart));
        oursSeconds.push_back(seconds);
        if (!peer.empty()) {
            const double peerTime = PeerFirstFrameSeconds(peer, world, folder);
            if (peerTime > 0)
                peerSeconds.push_back(peerTime);
        }
        state.ResumeTiming();
    }
    times.Report(state);
    ReportPeer(state, oursSeconds, peerSeconds);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// The player's second frame is the first that draws the world it was started on (the first shows the
// loading scene while the frame's walk reads the world); the program exits after it.
constexpr const char* kPlayerFirstWorldFrame = "KELVRA_FRAME_LIMIT=2";

void BM_PlayerProcessToFirstFrame(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no X display");
        return;
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kelvra-startup-process-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "config");
    const std::string world = WriteWorld(folder);
    const std::string settings = "XDG_CONFIG_HOME=" + (folder / "config").string();
    const std::string peer = FindPeer();
    if (peer.empty())
        state.SetLabel("view3dscene is not installed: no peer figures");
    benchsupport::FloorTimes times;
    std::vector<double> oursSeconds;
    std::vector<double> peerSeconds;
    for (auto _ : state) {
        const double ours = RunProgramSeconds({KELVRA_PLAYER_PROGRAM, world}, {kPlayerFirstWorldFrame, settings});
        const double floor = RunProgramSeconds({KELVRA_BARE_GLX_PROGRAM}, {});
        if (ours < 0 || floor < 0) {
            state.SkipWithError(ours < 0 ? "the player failed" : "the bare GLX program drew nothing");
            break;
        }
        state.SetIterationTime(ours);
        times.Add(ours, floor);
        oursSeconds.push_back(ours);
        if (!peer.empty()) {
            const double peerTime = PeerFirstFrameSeconds(peer, world, folder);
            if (peerTime > 0)
                peerSeconds.push_back(peerTime);
        }
    }
    times.Report(state);
    ReportPeer(state, oursSeconds, peerSeconds);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PlayerProcessToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

} // namespace
