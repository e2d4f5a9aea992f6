#pragma once

#include <optional>
#include <string>
#include <vector>

namespace core {

class Registry;
class RootContext;
class RootNode;

// What a world's META statements ask of the user interface and the renderer. The scene manager's
// drop-files flag is set by ApplySceneSettings itself; the window and the render engine apply the rest.
struct SceneSettings {
    std::optional<bool> dropSensorDisablesDropFiles;
    std::optional<bool> separateSpecularColor;
    std::optional<int> smallObjectPixelThreshold;
    std::vector<std::string> disabledToolbarButtons;
    std::vector<std::string> disabledMenus;
    std::optional<bool> showStatusBar;
    std::optional<bool> showToolbar;
    // Empty unless the world names them: a world's custom help entry leaves with it.
    std::string customHelpMenuLabel;
    std::string customHelpMenuUrl;
};

// What activating a world leaves for the window: its META settings and its title.
struct SceneActivationResult {
    SceneSettings settings;
    std::string windowTitle;
};

// Makes a loaded world the one the user sees: promotes it, starts its scripts, announces its bound
// nodes, applies its navigation info and META settings, binds the viewpoint its URL names (or resets
// the view) and marks it in use.
class SceneActivation {
public:
    static SceneActivationResult ActivateScene(Registry& registry, RootNode& root);
    // Reads the META statements (names compared exactly, a switch on only for exactly "true") and
    // sets the scene manager's drop-files flag.
    static SceneSettings ApplySceneSettings(Registry& registry, const RootContext& root);
    // "<WorldInfo title> - <app>", else "<URL> - <app>", else "<app>".
    static std::string WindowTitle(const RootNode& root, const std::string& applicationName);
    // Every piece before a ",", and the piece after the last one when it is not empty.
    static std::vector<std::string> SplitList(const std::string& value);
    // An optional "-" and the digits up to the first other character; no digits give 0.
    static int ReadLeadingInteger(const std::string& value);
};

} // namespace core
