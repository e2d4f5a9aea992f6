#include "driver/WorldLoadReport.h"

#include "core/fields/NodeField.h"
#include "core/module/SPtr.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/fields/FieldCodes.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/nodetable/NodeTable.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
#include "image/ImageLoaders.h"
#include "io/SceneReaders.h"
#include "io/SceneWriters.h"
#include "java/JavaScriptEngines.h"
#include "media/MediaModules.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/registry/NodeFactoryInitializer.h"
#include "nodes/registry/NodeFactoryList.h"
#include "nodes/structure/Inline.h"
#include "physics/collision/SWCollisionDetector.h"
#include "physics/ode/PhysicsEngineLibrary.h"
#include "physics/picking/RayIntersector.h"
#include "runtime/Avatar.h"
#include "runtime/FreeCacheVisitor.h"
#include "runtime/Joystick.h"
#include "runtime/NavigationProfile.h"
#include "runtime/SceneActivation.h"
#include "runtime/SceneFrame.h"
#include "runtime/SceneManager.h"
#include "script/bindings/ScriptEngines.h"
#include "services/Registry.h"
#include "services/net/DownloadManager.h"
#include "services/util/TimeValues.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <thread>
#include <unordered_map>

namespace worldload {

namespace {

using core::NodeBase;

// A set of node addresses in one open-addressed table: the counter meets every node of a big world, and a
// node-based set's allocation and pointer chase per node cost more than the count itself.
class NodeAddressSet {
public:
    // True when the node was not in the set yet.
    bool Insert(const NodeBase* node) {
        if ((m_count + 1) * 2 > m_slots.size())
            Grow();
        for (size_t at = SlotOf(node);; at = (at + 1) & (m_slots.size() - 1)) {
            if (m_slots[at] == node)
                return false;
            if (!m_slots[at]) {
                m_slots[at] = node;
                ++m_count;
                return true;
            }
        }
    }

private:
    size_t SlotOf(const NodeBase* node) const {
        uint64_t mixed = (reinterpret_cast<uintptr_t>(node) >> 4) * 0x9E3779B97F4A7C15ull;
        mixed ^= mixed >> 29;
        return static_cast<size_t>(mixed) & (m_slots.size() - 1);
    }
    void Grow() {
        std::vector<const NodeBase*> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 1024 : old.size() * 2, nullptr);
        m_count = 0;
        for (const NodeBase* node : old)
            if (node)
                Insert(node);
    }

    std::vector<const NodeBase*> m_slots;
    size_t m_count = 0;
};

// Every node reachable from the holder through node fields and loaded Inline scenes, each once. Nodes are
// counted by their type's description and named only at the end, and only node fields are opened (their
// code is in the type's field table), so the count costs little beside the read it reports on.
class NodeCounter {
public:
    NodeCounter(WorldLoadReport& report, bool loadInlines) : m_report(report), m_loadInlines(loadInlines) {}
    ~NodeCounter() {
        for (const auto& [data, count] : m_byType)
            m_report.nodesByType[data ? data->GetName() : std::string("?")] += count;
    }

    void CountField(core::NodeField* field) {
        if (!field)
            return;
        const int code = field->GetType();
        if (code == core::FieldCode::MFNode) {
            for (const core::SPtr<NodeBase>& node : static_cast<core::MFGenericNode*>(field)->GetNodes())
                CountNode(node.Get());
        } else if (code == core::FieldCode::SFNode) {
            CountNode(static_cast<core::SFGenericNode*>(field)->GetNode());
        }
    }

private:
    void CountNode(NodeBase* node) {
        // A node held by one field at most is met once; only one held by several can be met again.
        if (!node || (node->GetParentCount() > 1 && !m_seen.Insert(node)))
            return;
        const core::NodeData* data = node->GetNodeData();
        ++m_report.nodeCount;
        ++m_byType[data];
        if (!data)
            return;
        const std::vector<core::FieldData*>& entries = data->GetEntries();
        for (size_t i = 0; i < entries.size(); ++i) {
            const int code = entries[i] ? entries[i]->GetTypeCode() : -1;
            if (code == core::FieldCode::SFNode || code == core::FieldCode::MFNode)
                CountField(node->GetField(static_cast<uint16_t>(i)));
        }
        if (node->GetNodeType() == core::NodeTypeInline)
            CountInline(static_cast<core::Inline&>(*node));
    }

    // Loads as the player does: the loader refuses an Inline that names a world around it, or one nested
    // deeper than its limit, and says so.
    void CountInline(core::Inline& node) {
        if (!m_loadInlines)
            return;
        node.LoadContent();
        CountField(&node.GetContent());
    }

    WorldLoadReport& m_report;
    bool m_loadInlines;
    NodeAddressSet m_seen;
    std::unordered_map<const core::NodeData*, uint64_t> m_byType;
};

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

} // namespace

bool ParseSettingArgument(const std::string& text, std::vector<std::pair<std::string, int>>& settings) {
    const size_t equals = text.find('=');
    if (equals == 0 || equals == std::string::npos || equals + 1 == text.size())
        return false;
    char* end = nullptr;
    const long value = std::strtol(text.c_str() + equals + 1, &end, 10);
    if (!end || *end != '\0' || value < INT32_MIN || value > INT32_MAX)
        return false;
    settings.emplace_back(text.substr(0, equals), static_cast<int>(value));
    return true;
}

void TakeLog(core::Registry& registry, WorldLoadReport& report) {
    std::istringstream lines(registry.TakeLogText());
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        // The XML reader writes its errors without the category.
        if (StartsWith(line, "ERROR: ") || StartsWith(line, "X3DParser:: Error"))
            ++report.errorCount;
        else if (StartsWith(line, "WARNING: ") || StartsWith(line, "CONTENT: "))
            ++report.warningCount;
        report.logLines.push_back(std::move(line));
    }
}

BrowserContext::BrowserContext(const std::string& physicsLibrary)
    : downloads(std::make_unique<core::DownloadManager>(&registry)), sample(new core::RootNode(&registry, nullptr)),
      scenes(std::make_unique<core::SceneManager>(&registry)) {
    core::Avatar::RegisterFactory(registry);
    core::Joystick::RegisterFactory(registry);
    core::FreeCacheVisitor::Register();
    registry.SetNodeTable(&table);
    registry.SetDownloadManager(downloads.get());
    registry.SetSceneManager(scenes.get());
    // The navigation modes the player's start-up registers (the built-in ones, as the settings list
    // none): NavigationInfo checks its types against them.
    core::NavigationProfile::ReadNavigationModes(registry);
    initializer = std::make_unique<core::NodeFactoryInitializer>(&registry, sample.Get(),
                                                                 core::BuiltInNodeClasses());
    core::RegisterSceneReaders(registry);
    core::RegisterSceneWriters(registry);
    core::RegisterImageLoaders(registry);
    // Movies and sounds as the player opens them, directly or as textures and clips.
    core::RegisterMediaModules(registry);
    core::RegisterPhysicsEngine(registry, physicsLibrary);
    core::RegisterJavaScriptEngines(registry);
    core::RegisterScriptEngines(registry);
    // Picking and avatar collision as the player registers them, so particles, pick casts and avatars of
    // loaded worlds get their modules.
    core::picking::RegisterRayIntersector(registry);
    core::RegisterCollisionDetector(registry);
    registry.SetSetting("config/interface/contentWarnings", true);
    registry.ReadInterfaceSettings();
}

BrowserContext::~BrowserContext() {
    // The prototype library goes while the node classes it was built from still exist.
    registry.SetSceneManager(nullptr);
    scenes.reset();
    initializer.reset();
    registry.SetDownloadManager(nullptr);
    registry.SetNodeTable(nullptr);
}

std::string WorldLoadReport::Format() const {
    std::ostringstream out;
    for (const std::string& line : logLines)
        out << line << '\n';
    if (!loaded)
        out << "load failed: " << url << '\n';
    out << "nodes: " << nodeCount << "  errors: " << errorCount << "  warnings: " << warningCount;
    if (framesRun > 0)
        out << "  frames: " << framesRun;
    out << '\n';
    for (const auto& [type, count] : nodesByType)
        out << "  " << type << ": " << count << '\n';
    return out.str();
}

namespace {

// What the player's first frames do for a world whose EXTERNPROTO files were still on their way: the
// downloads end and the declarations resolve, trying their next address as before, so the report holds
// what the prototypes made and what failed.
void SettleExternProtos(BrowserContext& context, core::RootNode& world) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (world.WaitsForExternProtoFiles() && std::chrono::steady_clock::now() < end) {
        while (context.downloads->GetRunningHandlerCount() > 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        world.ResolveArrivedExternProtos();
    }
}

} // namespace

void LoadWorldInto(BrowserContext& context, core::RootNode& world, const std::string& url,
                   const LoadOptions& options, WorldLoadReport& report) {
    report.url = url;
    // The world's own address first, as the player's is by the time its Inlines load: an Inline that
    // names it is refused.
    if (world.GetWorldUrl().empty())
        world.SetWorldUrl(url);
    report.loaded = context.registry.LoadSceneFromUrl(url, &world.GetChildren(), std::string(), std::string(), false);
    // A picture, movie or sound is shown in its viewer scene, as the player opens it.
    if (!report.loaded)
        report.loaded = context.registry.ShowMediaFile(url, std::string(), &world.GetChildren(), std::string());
    SettleExternProtos(context, world);
    NodeCounter(report, options.loadInlines).CountField(&world.GetChildren());
    core::Inline::ActivateLoadedInlines(world);
}

void ActivateWorld(BrowserContext& context, core::RootNode& world, const std::string& url) {
    if (world.GetWorldUrl().empty())
        world.SetWorldUrl(url);
    world.SetState(core::RootNode::StateCachesBuilt);
    core::SceneActivation::ActivateScene(context.registry, world);
}

bool StepWorld(BrowserContext& context, double step) {
    // Headless time moves in fixed steps, not with the clock: what the frames asked to download arrives
    // before the next one (a frame itself never waits for the network).
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (context.downloads->GetRunningHandlerCount() > 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return core::SceneFrame::StepFixed(context.registry, static_cast<core::SceneManager&>(*context.scenes), step);
}

void RunLoadedWorld(BrowserContext& context, core::RootNode& world, const std::string& url, uint64_t frames,
                    double step) {
    StepWorld(context, step);
    ActivateWorld(context, world, url);
    for (uint64_t frame = 0; frame < frames; ++frame)
        StepWorld(context, step);
}

namespace {

uint64_t RunWorld(BrowserContext& context, core::RootNode& world, const std::string& url, double seconds) {
    constexpr double kStep = 1.0 / 60.0;
    const auto frames = static_cast<uint64_t>(std::llround(seconds / kStep));
    RunLoadedWorld(context, world, url, frames, kStep);
    return frames;
}

} // namespace

WorldLoadReport LoadWorld(const std::string& url, const LoadOptions& options) {
    WorldLoadReport report;
    report.url = url;
    BrowserContext context;
    for (const auto& [path, value] : options.settings)
        context.registry.SetSetting(path, value);
    {
        // The clock reads as the player's does after a load: seconds since 1970.
        if (options.seconds > 0.0)
            context.registry.SetEventTime(core::TimeNow());
        core::SPtr<core::RootNode> world(new core::RootNode(&context.registry, nullptr));
        LoadWorldInto(context, *world, url, options, report);
        if (report.loaded && options.seconds > 0.0)
            report.framesRun = RunWorld(context, *world, url, options.seconds);
        context.scenes->Reset();
        world->GetChildren().Clear();
    }
    TakeLog(context.registry, report);
    return report;
}

} // namespace worldload
