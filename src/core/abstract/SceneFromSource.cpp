#include "core/abstract/SceneFromSource.h"

#include "core/abstract/FrameWalks.h"
#include "core/module/BrowserContext.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"

namespace core {

namespace {

// Makes the root, kept by the manager, and runs the reading with the bind-after-parse flag set.
template <class Read>
bool ReadIntoNewRoot(BrowserContext* browser, SceneManagerBase& manager, Read&& read, RootNode*& out) {
    auto* root = new RootNode(browser, nullptr);
    manager.KeepRoot(root);
    bool savedBindAfterParse = root->GetBindAfterParse();
    root->SetBindAfterParse(true);
    bool ok = read(*root);
    root->SetBindAfterParse(savedBindAfterParse);
    FrameWalks::InitializeScripts(*root);
    if (ok)
        out = root;
    return ok;
}

} // namespace

bool SceneFromSource::CreateRootNodeFromString(const std::string& text, BrowserContext* browser,
                                               SceneManagerBase& manager, const TextReader& read,
                                               RootNode*& out) {
    RootNode* current = manager.GetCurrentRoot();
    std::string baseUrl = current ? current->GetBaseUrl() : std::string();
    bool ok = ReadIntoNewRoot(
        browser, manager,
        [&](RootNode& root) {
            if (!read)
                return false;
            return read(text, root.GetChildren(), baseUrl, "x3d") ||
                   read(text, root.GetChildren(), baseUrl, "vrml");
        },
        out);
    if (!ok && browser)
        browser->LogWarning("Unable to parse \"" + text + "\" as valid VRML or X3D");
    return ok;
}

bool SceneFromSource::CreateRootNodeFromUrl(const std::string& url, BrowserContext* browser,
                                            SceneManagerBase& manager, const UrlLoader& load,
                                            RootNode*& out) {
    return ReadIntoNewRoot(
        browser, manager, [&](RootNode& root) { return load && load(url, root.GetChildren()); }, out);
}

} // namespace core
