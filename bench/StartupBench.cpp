// Start-up of the player to the first drawn frame of a small world, as the launcher drives it: the
// application object made, initialised and started, its window and OpenGL view created, the world
// opened (a replacing load read by the frames) and frames run until that world is drawn. Needs an X
// display (Xvfb will do); the shutdown is outside the measured time. The floor, timed in the same
// iterations, is a bare GLX program's start: display opened, window and context made, one box drawn and
// finished, everything closed again.
#include <GL/glew.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include "app/ApplicationBase.h"
#include "app/WindowManager.h"
#include "app/WindowMessages.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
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

// The least a program does to show a box: false when the display or GLX refuses.
bool BareGlxFirstFrame() {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 24, None};
    XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    bool drawn = false;
    if (visual) {
        const Window rootWindow = RootWindow(display, visual->screen);
        XSetWindowAttributes windowAttributes{};
        windowAttributes.colormap = XCreateColormap(display, rootWindow, visual->visual, AllocNone);
        const Window window = XCreateWindow(display, rootWindow, 0, 0, 640, 480, 0, visual->depth,
                                            InputOutput, visual->visual, CWColormap, &windowAttributes);
        XMapWindow(display, window);
        GLXContext context = glXCreateContext(display, visual, nullptr, True);
        if (context && glXMakeCurrent(display, window, context)) {
            glViewport(0, 0, 640, 480);
            glEnable(GL_DEPTH_TEST);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glMatrixMode(GL_PROJECTION);
            glFrustum(-0.1, 0.1, -0.075, 0.075, 0.1, 100);
            glMatrixMode(GL_MODELVIEW);
            glTranslatef(0, 0, -8);
            glBegin(GL_QUADS);
            for (int face = 0; face < 6; ++face) {
                const float s = face % 2 ? 1.0f : -1.0f;
                const int axis = face / 2;
                for (int corner = 0; corner < 4; ++corner) {
                    float p[3];
                    p[axis] = s;
                    p[(axis + 1) % 3] = corner < 2 ? -1.0f : 1.0f;
                    p[(axis + 2) % 3] = corner == 0 || corner == 3 ? -1.0f : 1.0f;
                    glVertex3fv(p);
                }
            }
            glEnd();
            glXSwapBuffers(display, window);
            glFinish();
            drawn = true;
            glXMakeCurrent(display, None, nullptr);
        }
        if (context)
            glXDestroyContext(display, context);
        XDestroyWindow(display, window);
        XFreeColormap(display, windowAttributes.colormap);
        XFree(visual);
    }
    XCloseDisplay(display);
    return drawn;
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
    benchsupport::FloorTimes times;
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
        if (!BareGlxFirstFrame())
            state.SkipWithError("the bare GLX program drew nothing");
        times.Add(seconds, benchsupport::SecondsSince(floorStart));
        state.ResumeTiming();
    }
    times.Report(state);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
