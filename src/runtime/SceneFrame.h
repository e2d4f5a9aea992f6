#pragma once

namespace core {

class Registry;
class RenderEngineBase;
class RootNode;
class SceneManager;

// What the steps of one frame served, for the frame statistics.
struct SceneFrameCounts {
    int routes = 0;
    int timers = 0;
    int prepareEvents = 0;
    int eventsProcessed = 0;
    int followers = 0;
    int joysticks = 0;
    int networkSensors = 0;
    int kelvraSensors = 0;
    int webSocketSensors = 0;
};

// The simulation half of one browser frame on a world: Inline activation, scripts, interactors,
// time-dependent nodes, joystick and network sensors, followers, queued cache frees and builds, the
// avatars' navigation step, route delivery, the environmental sensors, the end of the event cascade and
// the hearing of the world's sounds. `Simulate` wraps it in the physics phases; the clock, drawing and
// the view-changed flag are the caller's affair, and so are the particle systems, which advance when
// they are drawn.
class SceneFrame {
public:
    // The simulation of one frame at the registry's current event and frame time, in the one order the
    // player's window loop, the drivers and the benchmarks share: the physics contacts, the current
    // world's frame (none while the user's new world is pending), the physics step. Returns whether the
    // world's frame ran.
    static bool Simulate(Registry& registry, SceneManager& scenes, SceneFrameCounts* counts = nullptr,
                         RenderEngineBase* cacheBuilder = nullptr);
    // A whole frame without a window: advances the clock by a fixed step (event time += step, frame
    // time = step) and simulates; no drawing follows. Returns whether the world's frame ran.
    static bool StepFixed(Registry& registry, SceneManager& scenes, double step);
    // The event cascade of one frame on the root at the registry's current event and frame time; a root
    // that is not yet ready (caches built) is left alone. With counts, the steps' counts are added to
    // them; with a cache builder, the root's queued caches are built after the queued frees.
    static bool Run(Registry& registry, SceneManager& scenes, RootNode& root, SceneFrameCounts* counts = nullptr,
                    RenderEngineBase* cacheBuilder = nullptr);
    // Makes the world a script asked for current, once no script of the old world runs; the caller keeps
    // the old root alive until it is done with it. False when nothing was asked, or a world the user is
    // loading takes precedence.
    static bool ReplaceRequestedWorld(Registry& registry, SceneManager& scenes);
};

} // namespace core
