#pragma once

namespace core {

class RootNode;

// Binds the first Background, Fog, NavigationInfo, Viewpoint (and their kin) of a freshly read scene, in
// file order, each on the stacks of the scene or layer that holds it. Inline content is left to its own
// scene. The readers run it at the end of a parse when the scene asked for it.
class ParsedSceneBinder {
public:
    static void BindScene(RootNode* root);
    // Runs BindScene when the root's bind-after-parse flag is set.
    static void BindIfRequested(RootNode* root);
};

} // namespace core
