#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/module/SPtr.h"
#include "core/nodetable/NodeTable.h"
#include "core/scene/RootNode.h"
#include "services/Registry.h"

namespace core {
class DownloadManager;
class NodeFactoryInitializer;
class SceneManagerBase;
} // namespace core

namespace worldload {

// What loading one world gave: whether the load succeeded, the log lines it wrote, and the nodes
// of the graph (each node once, by type name).
struct WorldLoadReport {
    std::string url;
    bool loaded = false;
    std::vector<std::string> logLines;
    uint64_t nodeCount = 0;
    uint64_t errorCount = 0;
    uint64_t warningCount = 0;
    std::map<std::string, uint64_t> nodesByType;
    // Frames run after the load (each 1/60 s of browser time).
    uint64_t framesRun = 0;

    // The log lines, then "nodes: N  errors: E  warnings: W" (followed by "  frames: F" when frames ran),
    // then one "  Type: count" line per type.
    std::string Format() const;
};

struct LoadOptions {
    // Fetch and read the Inline scenes too, recursively, as the player does before its first frame.
    bool loadInlines = true;
    // After the load, make the world current and run it for this much browser time through the scene
    // manager's frames at a fixed step of 1/60 s, without a window; 0 runs nothing.
    double seconds = 0.0;
    // Whole-number settings given to the browser before the load (path, value).
    std::vector<std::pair<std::string, int>> settings;
};

// Reads "PATH=N" (a --set argument) into the settings list; false when it is not of that form.
bool ParseSettingArgument(const std::string& text, std::vector<std::pair<std::string, int>>& settings);

// A browser context as after start-up: the node classes, the scene readers, a download manager, the
// scene manager (with its library of built-in prototypes) and the navigation modes, with content
// messages on.
struct BrowserContext {
    // The physics engine comes from the engine's own library, or from the file at physicsLibrary when one
    // is given.
    explicit BrowserContext(const std::string& physicsLibrary = {});
    ~BrowserContext();
    BrowserContext(const BrowserContext&) = delete;
    BrowserContext& operator=(const BrowserContext&) = delete;

    core::Registry registry;
    core::NodeTable table{&registry};
    std::unique_ptr<core::DownloadManager> downloads;
    core::SPtr<core::RootNode> sample;
    std::unique_ptr<core::NodeFactoryInitializer> initializer;
    std::unique_ptr<core::SceneManagerBase> scenes;
};

// Loads the world at the URL or path into `world` as the player does before its first frame (Inline
// scenes fetched when asked), filling the report's load result and node counts; the log stays in the
// registry.
void LoadWorldInto(BrowserContext& context, core::RootNode& world, const std::string& url,
                   const LoadOptions& options, WorldLoadReport& report);
// Makes the loaded world current as the player does in the frame after its load: its scripts start, its
// first bindable nodes are bound and placed at once, and the view is reset when it has no viewpoint.
void ActivateWorld(BrowserContext& context, core::RootNode& world, const std::string& url);
// Runs one player frame on the current world after advancing the clock by `step` seconds; false when the
// world is not ready.
bool StepWorld(BrowserContext& context, double step);
// Runs a loaded world as the player's window loop does: the frame that promotes the read world simulates
// before the world is current (the physics steps whatever the world's state) and makes it current at its
// end; `frames` frames of `step` seconds follow.
void RunLoadedWorld(BrowserContext& context, core::RootNode& world, const std::string& url, uint64_t frames,
                    double step);
// Moves the registry's log lines into the report, counting errors and warnings.
void TakeLog(core::Registry& registry, WorldLoadReport& report);

// Loads the world at the URL or path into a fresh browser context, as the player does before it
// first draws it (content messages on), and reports on it.
WorldLoadReport LoadWorld(const std::string& url, const LoadOptions& options = LoadOptions());

} // namespace worldload
