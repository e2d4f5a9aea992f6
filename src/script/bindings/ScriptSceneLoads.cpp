#include "script/bindings/ScriptSceneLoads.h"

#include "core/fields/UrlEntry.h"
#include "core/module/BrowserContext.h"
#include "core/module/ResourceFetcher.h"
#include "core/module/SPtr.h"
#include "core/module/SceneLoaderBase.h"
#include "core/node/NodeBase.h"
#include "core/scene/RootNode.h"
#include "services/net/UrlInfo.h"

namespace core {

struct ScriptSceneLoads::Pending {
    SPtr<RootNode> root;
    UrlEntry entry;
    int baseIndex = -1;
    // The reference the running request holds for this load.
    int32_t slot = -1;
};

namespace {

void SceneLoadFailed(BrowserContext* browser, const std::string& url) {
    if (browser)
        browser->LogWarning("Browser.createX3DFromURL() : unable to load " + url);
}

} // namespace

ScriptSceneLoads::ScriptSceneLoads(NodeBase* scriptNode) : m_scriptNode(scriptNode) {}

// A request still listed keeps its place in the download manager until the manager goes: letting go of it
// here could wait for the server, and the browser may already be on its way out.
ScriptSceneLoads::~ScriptSceneLoads() = default;

bool ScriptSceneLoads::Start(RootNode* root, const std::string& url, const std::string& baseUrl) {
    BrowserContext* browser = m_scriptNode ? m_scriptNode->GetBrowserContext() : nullptr;
    SceneLoaderBase* loader = browser ? browser->GetSceneLoader() : nullptr;
    if (!root || !loader)
        return false;
    ResourceFetcher* fetcher = browser->GetResourceFetcher();
    if (!fetcher)
        return loader->LoadSceneFromUrl(url, &root->GetChildren(), baseUrl, std::string(), false);
    if (m_pending.size() >= kMaxPending && !UrlInfo(url, baseUrl).IsLocal())
        return false;
    auto pending = std::make_unique<Pending>();
    pending->root = root;
    pending->entry.url = url;
    pending->baseIndex = fetcher->AddBaseUrl(baseUrl);
    bool finished = false;
    bool ok = false;
    fetcher->RequestFile(pending->entry, pending->baseIndex, pending->slot, finished, ok, true);
    if (finished) {
        // A local file, or an answer already at hand: read now. A request that failed at once stays failed;
        // asking again would fetch while the frame waits.
        return ok && loader->LoadSceneFromUrlList(pending->entry, pending->baseIndex, &root->GetChildren(),
                                                  std::string());
    }
    m_pending.push_back(std::move(pending));
    return true;
}

bool ScriptSceneLoads::_Finish(Pending& pending) {
    BrowserContext* browser = m_scriptNode ? m_scriptNode->GetBrowserContext() : nullptr;
    ResourceFetcher* fetcher = browser ? browser->GetResourceFetcher() : nullptr;
    SceneLoaderBase* loader = browser ? browser->GetSceneLoader() : nullptr;
    if (!fetcher || !loader)
        return true;
    int32_t total = 0;
    int32_t loaded = 0;
    bool available = false;
    if (pending.entry.requestId >= 0 &&
        !fetcher->GetRequestState(pending.entry.requestId, total, loaded, available))
        return false;
    // The request still holds the file while the scene is read from it; the read finds it there at once.
    const bool read = available && loader->LoadSceneFromUrlList(pending.entry, pending.baseIndex,
                                                                &pending.root->GetChildren(), std::string());
    if (!read)
        SceneLoadFailed(browser, pending.entry.url);
    if (pending.entry.requestId >= 0) {
        bool finished = false;
        bool ok = false;
        fetcher->RequestFile(pending.entry, pending.baseIndex, pending.slot, finished, ok, true);
    }
    return true;
}

size_t ScriptSceneLoads::Poll() {
    size_t done = 0;
    // A scene read here may start scripts of its own, which may ask for more scenes: they join the list
    // and are looked at in a later frame.
    for (size_t i = 0; i < m_pending.size();) {
        if (!_Finish(*m_pending[i])) {
            ++i;
            continue;
        }
        m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(i));
        ++done;
    }
    return done;
}

} // namespace core
