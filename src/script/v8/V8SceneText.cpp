#include "script/v8/V8SceneText.h"

#include "core/abstract/FrameWalks.h"
#include "core/module/BrowserContext.h"
#include "core/module/SceneLoaderBase.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/scene/RootContext.h"
#include "core/scene/RootNode.h"

namespace core {

bool NodesFromSceneText(NodeBase* scriptNode, const std::string& text, MFGenericNode& holder,
                        SceneTextReaders readers) {
    BrowserContext* browser = scriptNode ? scriptNode->GetBrowserContext() : nullptr;
    SceneLoaderBase* loader = browser ? browser->GetSceneLoader() : nullptr;
    if (!loader)
        return false;
    // A holder of the Script node keeps the nodes from counting as its children.
    RootContext* context = scriptNode->GetRootContext(false);
    auto* root = context ? dynamic_cast<RootNode*>(context->GetTopContext()) : nullptr;
    const std::string base = root ? root->GetBaseUrl() : std::string();
    bool parsed = loader->CreateSceneFromString(text, &holder, base, "vrml", true);
    if (!parsed && readers == SceneTextReaders::ClassicThenXml) {
        holder.Clear();
        parsed = loader->CreateSceneFromString(text, &holder, base, "x3d", true);
    }
    // The Script nodes of the text run their initialize before the call returns.
    if (parsed && context)
        FrameWalks::InitializeScripts(*context);
    return parsed;
}

std::string SceneTextUnreadableBecause(const NodeBase* scriptNode) {
    const BrowserContext* browser = scriptNode ? scriptNode->GetBrowserContext() : nullptr;
    if (!browser)
        return "the Script has left its world";
    return browser->GetSceneLoader() ? std::string() : "no scene reader is registered";
}

} // namespace core
