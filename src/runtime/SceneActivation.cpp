/*
 * Takes a loaded root through the steps that make it the current world, in an order that matters.
 * Promotion and script start come first, then binding, the announcement of the bound nodes and a
 * route flush, so that scripts can receive the first events. Settings, navigation info and the
 * viewpoint named in the URL follow, and the root's state changes last. The helpers parse META
 * text into values and build the window title, which go back to the caller in the result.
 */
#include "runtime/SceneActivation.h"

#include "core/abstract/FrameWalks.h"
#include "core/abstract/NavigationInfoBase.h"
#include "core/abstract/StackHandler.h"
#include "core/abstract/StackHandler2D.h"
#include "core/module/RenderEngineBase.h"
#include "core/names/Namespace.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
#include "io/ParsedSceneBinder.h"
#include "nodes/structure/WorldInfo.h"
#include "runtime/Avatar.h"
#include "services/Registry.h"

namespace core {

// Empty pieces between commas are kept and spaces aren't trimmed: "a,,b," gives "a", "" and "b".
std::vector<std::string> SceneActivation::SplitList(const std::string& value) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t comma = value.find(','); comma != std::string::npos; comma = value.find(',', start)) {
        pieces.push_back(value.substr(start, comma - start));
        start = comma + 1;
    }
    if (start < value.size())
        pieces.push_back(value.substr(start));
    return pieces;
}

// A leading space or "+" ends the scan at once and gives 0, while "-12px" gives -12.
int SceneActivation::ReadLeadingInteger(const std::string& value) {
    size_t at = 0;
    const bool negative = !value.empty() && value[0] == '-';
    if (negative)
        at = 1;
    long long number = 0;
    for (; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at) {
        number = number * 10 + (value[at] - '0');
        // Clamping after each digit keeps the next multiplication within long long however long
        // the text is. "3000000000" ends as 2147483647, and the lowest result is -2147483647.
        if (number > 0x7FFFFFFFLL)
            number = 0x7FFFFFFFLL;
    }
    return static_cast<int>(negative ? -number : number);
}

SceneSettings SceneActivation::ApplySceneSettings(Registry& registry, const RootContext& root) {
    SceneSettings settings;
    for (const auto& [name, value] : root.GetFileInfo().GetMetaDataMap()) {
        // Any text but "true" becomes an explicit false, which is still passed on; only a name the
        // world leaves out keeps its optional empty.
        const bool on = value == "true";
        if (name == "setDropSensorDisablesDropFiles")
            settings.dropSensorDisablesDropFiles = on;
        else if (name == "SeparateSpecularColor")
            settings.separateSpecularColor = on;
        else if (name == "SmallObjectPixelThreshold")
            settings.smallObjectPixelThreshold = ReadLeadingInteger(value);
        else if (name == "DisableToolbarButton")
            settings.disabledToolbarButtons = SplitList(value);
        else if (name == "DisableMenu")
            settings.disabledMenus = SplitList(value);
        else if (name == "ShowStatusBar")
            settings.showStatusBar = on;
        else if (name == "ShowToolbar")
            settings.showToolbar = on;
        else if (name == "CustomHelpMenuLabel")
            settings.customHelpMenuLabel = value;
        else if (name == "CustomHelpMenuURL")
            settings.customHelpMenuUrl = value;
    }
    // Settings the world doesn't name aren't sent, so the engine keeps its own values for them.
    // Without an engine they are still returned to the caller.
    if (RenderEngineBase* engine = registry.GetMainRenderEngine()) {
        if (settings.separateSpecularColor)
            engine->SetSeparateSpecularColor(*settings.separateSpecularColor);
        if (settings.smallObjectPixelThreshold)
            engine->SetSmallObjectPixelThreshold(*settings.smallObjectPixelThreshold);
    }
    if (settings.dropSensorDisablesDropFiles) {
        if (SceneManagerBase* manager = registry.GetSceneManager())
            manager->SetDropSensorDisablesDropFiles(*settings.dropSensorDisablesDropFiles);
    }
    return settings;
}

std::string SceneActivation::WindowTitle(const RootNode& root, const std::string& applicationName) {
    std::string title;
    // The cast gives null for a missing node as well as for one of another type, and both fall
    // through to the URL.
    if (const auto* info = dynamic_cast<const WorldInfo*>(root.GetWorldInfo()))
        title = info->title.GetValue();
    if (title.empty())
        title = root.GetWorldUrl();
    return title.empty() ? applicationName : title + " - " + applicationName;
}

SceneActivationResult SceneActivation::ActivateScene(Registry& registry, RootNode& root) {
    SceneActivationResult result;
    // Holds a reference for the whole call, so the root outlives whatever the promotion and the
    // scripts release.
    SPtr<RootNode> keep(&root);
    // Without a manager the promotion and the view reset are skipped, and the other steps still
    // run.
    SceneManagerBase* manager = registry.GetSceneManager();
    if (manager) {
        // The promotion takes no root as argument, so the pending one has to be set before it.
        manager->SetPendingRoot(&root);
        manager->ActivateLoadedScene();
    }
    // The scripts start first, so the bind events below reach scripts that are running.
    FrameWalks::InitializeScripts(root);
    // A world read without binding after its parse gets its first bindable nodes now; they are placed
    // at once, as a bind during the load would be. Stacks already filled keep their tops.
    if (AvatarBase* avatar = root.GetAvatar(); avatar && !root.GetRootScene().GetBoundViewpoint())
        avatar->m_teleportNextBind = true;
    // The layers' scenes too: each starts at its first viewpoint rather than flying there.
    for (AvatarBase* each : root.GetAvatars())
        if (auto* avatar = dynamic_cast<Avatar*>(each); avatar && avatar->GetScene() && !avatar->GetScene()->GetBoundViewpoint())
            avatar->m_teleportNextBind = true;
    ParsedSceneBinder::BindScene(&root);
    // The flags are cleared whether or not the binding used them; one left set would make a later
    // viewpoint change jump.
    if (AvatarBase* avatar = root.GetAvatar())
        avatar->m_teleportNextBind = false;
    for (AvatarBase* avatar : root.GetAvatars())
        if (avatar)
            avatar->m_teleportNextBind = false;
    // The tops are announced only after BindScene, when the stacks have received their first
    // nodes.
    root.GetStackHandler().NotifyTopsBound();
    root.GetStackHandler2D().NotifyTopUnbound();
    // What the build, the scripts' initialize and the bound tops sent is delivered before the first frame.
    root.FlushRoutes();
    result.settings = ApplySceneSettings(registry, root);

    auto* avatar = dynamic_cast<Avatar*>(root.GetAvatar());
    SceneBase& scene = root.GetRootScene();
    // Without a bound navigation info or an avatar of this type, headlight, navigation types and
    // the pending mark all stay as they were.
    if (NavigationInfoBase* info = scene.GetBoundNavigationInfo(); info && avatar) {
        avatar->headlight = info->GetHeadlightField().GetValue();
        avatar->SetNavigationTypes(info->GetTypeField().GetValue());
        info->typePending = false;
    }
    registry.SetCurrentScene(&scene);
    // A root scene that can't be navigated leaves the registry's previous navigation scene in
    // place.
    if (scene.IsNavigable())
        registry.SetNavigationScene(&scene);

    const std::string& url = root.GetWorldUrl();
    const size_t hash = url.find('#');
    // For "world.wrl#Top" the hash is at 9 and the name looked up is "Top"; a URL ending in "#"
    // has no name and is skipped.
    if (hash != std::string::npos && hash + 1 < url.size()) {
        const Namespace* names = root.GetNamespace(false);
        NodeBase* named = names ? Namespace::FindNode(names->GetNodeIdMap().GetId(url.substr(hash + 1)), names)
                                : nullptr;
        // A missing namespace or an unknown name ends as -1, and a name that belongs to some other
        // kind of node is ignored as well.
        const int type = named ? named->GetNodeType() : -1;
        if (type == NodeTypeViewpoint || type == NodeTypeOrthoViewpoint || type == NodeTypeGeoViewpoint)
            root.RequestBind(named, false);
    }
    // Tested after the URL's request, so the view is reset only when neither the stacks nor that
    // request left a viewpoint bound.
    if (!scene.GetBoundViewpoint() && manager)
        manager->ResetView(root.GetAvatar());

    result.windowTitle = WindowTitle(root, registry.GetDisplayName());
    registry.UiUpdateFlag() = true;
    registry.viewChanged = true;
    // Set last, when bindings, settings and the registry's scenes are already in place.
    root.SetState(5);
    return result;
}

} // namespace core
