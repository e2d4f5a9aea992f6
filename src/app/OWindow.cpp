/*
 * Draws frames for a main window and puts scenes into the scene manager, leaving toolkit matters
 * to subclasses. A load that does not replace the world is read into the current root and
 * activated in the same call. A replacing load fills a pending root instead; ActivatePromotedWorld
 * must then be called repeatedly, as it polls the download, reads the file and activates the world
 * once its root has become the current one. While m_loading is set Render draws nothing,
 * newWorldPending asks the next Render for a frame, and a pending root makes further loads return
 * false.
 */
#include "app/OWindow.h"

#include "app/WindowManager.h"
#include "core/module/RenderEngineBase.h"
#include "core/module/SPtr.h"
#include "core/scene/RootNode.h"
#include "runtime/Avatar.h"
#include "runtime/SceneActivation.h"
#include "runtime/SceneManager.h"
#include "services/Registry.h"
#include "services/net/DownloadManager.h"
#include "services/net/UrlInfo.h"
#include "services/util/TimeValues.h"

namespace core {

namespace {

// Frames per second while a replacing load is awaited, so about 50 ms a frame. AwaitWorld applies
// it and ActivatePromotedWorld returns to the configured rate.
constexpr int kLoadingFrameRate = 20;

// The cast is unchecked: the registry must hold a SceneManager, as the callers use the result
// without a null test.
SceneManager* ScenesOf(Registry* registry) {
    return static_cast<SceneManager*>(registry->GetSceneManager());
}

// Null when there is no navigation scene, or when its avatar is missing or not an Avatar. The
// setters below then do nothing and the getters answer false.
Avatar* NavigableAvatar(Registry* registry) {
    SceneBase* scene = registry->GetNavigationScene();
    return scene ? dynamic_cast<Avatar*>(scene->GetAvatar()) : nullptr;
}

} // namespace

OWindow::OWindow(Registry* registry) : m_registry(registry) {
    m_registry->GetSetting("config/rendering/openGL/separateSpecular", m_separateSpecular);
}

// A window can go away in the middle of a download, so its hold is released here. The registry
// must therefore outlive the window.
OWindow::~OWindow() {
    DropWorldOnItsWay();
}

// Nothing happens before the engine is initialized or while m_loading is set, because the scene is
// then half built. A frame is drawn only for a pending world or on force, but requests are
// handled, buffers swapped and the frame counted either way.
void OWindow::Render(bool force) {
    if (!m_renderEngine || m_loading || !m_renderEngine->IsInitialized())
        return;
    if (!m_registry->standalone)
        m_renderEngine->MakeCurrent();
    if (m_registry->newWorldPending || force) {
        m_renderEngine->BeginFrame();
        m_renderEngine->RenderFrame();
        m_registry->newWorldPending = false;
    }
    if (m_registry->pendingRequests != 0)
        ProcessUIRequests();
    m_renderEngine->SwapBuffers();
    m_frameRateInterval += m_registry->GetFrameTime();
    if (m_frameRateInterval < 0.0f)
        m_frameRateInterval = m_registry->GetFrameTime();
    ++m_frameCount;
}

// This only stores the value; the load methods pass it to the render engine, so a change shows
// with the next load.
void OWindow::ApplySettings() {
    m_registry->GetSetting("config/rendering/openGL/separateSpecular", m_separateSpecular);
}

// The new root becomes both the loading root and the current scene before anything is read. With
// an empty path or a failed read it stays in place, the result is false and no frame is requested.
bool OWindow::LoadLoadingScene(const std::string& path) {
    m_loading = true;
    if (m_renderEngine) {
        m_renderEngine->SetSeparateSpecularColor(m_separateSpecular);
        m_renderEngine->SetSRGBFramebuffer(false);
    }
    m_registry->newWorldPending = true;
    SceneManager* scenes = ScenesOf(m_registry);
    SPtr<RootNode> root(new RootNode(m_registry, nullptr));
    scenes->SetLoadingRoot(root.Get());
    scenes->SetCurrentScene(root.Get());
    m_registry->ResetCompatibilityVersion();
    bool loaded = false;
    if (!path.empty()) {
        root->SetBindAfterParse(true);
        loaded = m_registry->LoadSceneFromUrl(path, &root->GetChildren(), std::string(), std::string(), false);
        root->SetBindAfterParse(false);
    }
    if (loaded)
        ActivateCurrentWorld();
    else
        m_registry->newWorldPending = false;
    m_loading = false;
    return loaded;
}

// False does not always mean a failed read: it also comes back while another replacing load is
// pending and for a URL that is only a viewpoint. For a replacing load, true does not mean that
// the world is on screen yet.
bool OWindow::LoadWorld(const std::string& url, const std::string& baseUrl, const std::string& extensionHint,
                        bool logLoading, bool replaceWorld, const std::string& localFile) {
    SceneManager* scenes = ScenesOf(m_registry);
    // A replacing load still under way, also one whose file is still downloading, keeps its place.
    if (scenes->GetPendingRoot())
        return false;
    m_loading = true;
    m_registry->newWorldPending = true;
    // Only the part before '#' names a file: in "world.wrl#Front" the '#' is at index 9, which
    // leaves "world.wrl". Without a '#', find returns npos and substr keeps the whole string.
    const std::string target = url.substr(0, url.find('#'));
    // "#Front" leaves an empty target. There is no file to replace the world with, so the current
    // root is kept.
    const bool replace = replaceWorld && !target.empty();
    if (m_renderEngine) {
        m_renderEngine->SetSeparateSpecularColor(m_separateSpecular);
        m_renderEngine->SetSRGBFramebuffer(false);
        m_renderEngine->ResetCaches();
    }
    scenes->Reset();
    SPtr<RootNode> root;
    if (replace) {
        root = new RootNode(m_registry, nullptr);
        // From here until this root is promoted or dropped, LoadWorld and LoadSceneText turn down
        // other loads.
        scenes->SetPendingRoot(root.Get());
    } else {
        root = scenes->GetCurrentRoot();
    }
    DownloadManager* downloads = m_registry->GetDownloadManager();
    if (downloads)
        downloads->CleanCache();
    m_registry->SetStatusText(std::string());
    m_registry->StatusChangedFlag() = true;
    m_registry->sensorUnderPointer = -1;
    if (!localFile.empty() && downloads)
        downloads->AddRequest(target, std::string(), localFile);
    m_registry->SetTimeOffset(0.0);
    m_registry->SetEventTime(TimeNow());
    m_registry->ResetCompatibilityVersion();

    const UrlInfo info(url, baseUrl);
    // With no file to read, the view of the current world is reset and the call ends.
    // newWorldPending stays true, so the next Render draws the result.
    if (target.empty()) {
        scenes->ResetView(scenes->GetCurrentRoot()->GetAvatar());
        m_loading = false;
        return false;
    }
    if (logLoading)
        m_registry->Log("Loading file: '" + UrlForMessages(info.GetUrl()) + "'");
    // Local files and data URLs have no download to wait for, so they are read in this call even
    // when they replace the world.
    if (replace && !info.IsLocal() && info.GetScheme() != "data") {
        // The window goes on answering while the world downloads: the loading scene shows and the frame
        // that finds the file here reads it.
        m_worldOnItsWay = WorldOnItsWay{url, baseUrl, extensionHint};
        // The request must be stored before this test, which reads it. When the answer is false,
        // because the file is here, the download failed or there is no fetcher, the request is
        // dropped and the world is read below.
        if (WorldFileOnItsWay()) {
            // Queued: the frames leave the root alone until it is read.
            root->SetState(RootNode::StateQueued);
            AwaitWorld(*scenes);
            return true;
        }
        DropWorldOnItsWay();
    }
    const bool read = ReadWorld(*root, url, baseUrl, extensionHint, replace);
    m_loading = false;
    return read;
}

// Asked once when LoadWorld queues the request and again on each ActivatePromotedWorld call while
// it is kept. The target and the stored hold are the same each time, so the calls refer to one
// download.
bool OWindow::WorldFileOnItsWay() {
    ResourceFetcher* fetcher = m_registry->GetResourceFetcher();
    if (!m_worldOnItsWay || !fetcher)
        return false;
    const std::string target = m_worldOnItsWay->url.substr(0, m_worldOnItsWay->url.find('#'));
    return fetcher->FetchAhead(target, m_worldOnItsWay->baseUrl, m_worldOnItsWay->hold) ==
           ResourceFetcher::FetchState::Pending;
}

// Releases the hold before the request that stores it is reset; afterwards its number would be
// lost. Calling it with no request does nothing.
void OWindow::DropWorldOnItsWay() {
    if (!m_worldOnItsWay)
        return;
    if (ResourceFetcher* fetcher = m_registry ? m_registry->GetResourceFetcher() : nullptr)
        fetcher->ReleaseHold(m_worldOnItsWay->hold);
    m_worldOnItsWay.reset();
}

// Tries the URL as a scene first and as a media file second. A replacing world is left in the
// pending root for ActivatePromotedWorld, while any other is activated here, which relies on the
// given root being the current one.
bool OWindow::ReadWorld(RootNode& rootNode, const std::string& url, const std::string& baseUrl,
                        const std::string& extensionHint, bool replace) {
    SceneManager* scenes = ScenesOf(m_registry);
    SPtr<RootNode> root(&rootNode);
    const std::string target = url.substr(0, url.find('#'));
    const UrlInfo info(url, baseUrl);
    root->SetBindAfterParse(true);
    bool ok = m_registry->LoadSceneFromUrl(target, &root->GetChildren(), baseUrl, extensionHint, replace);
    root->SetBindAfterParse(false);
    if (!ok) {
        ok = m_registry->ShowMediaFile(target, baseUrl, &root->GetChildren(), extensionHint);
        // A media scene is read at once: the pending root is ready for the frames to promote.
        if (ok && replace)
            root->SetState(RootNode::StateCachesBuilt);
    }
    if (!ok) {
        m_registry->LogWarning("Unable to load file: '" + UrlForMessages(target) + "'");
        m_registry->newWorldPending = false;
        m_loading = false;
        // Clearing the pending root lets the next load start; otherwise every later one would be
        // refused.
        if (replace)
            scenes->SetPendingRoot(nullptr);
        return false;
    }
    // Only a world that loaded takes the URL: a failed load must not rename the one on screen.
    root->SetWorldUrl(info.GetUrl());
    root->SetBaseUrl(info.GetBaseUrl());
    if (replace) {
        // Without a '#' this becomes empty, which also wipes a viewpoint left by an earlier load.
        m_pendingFragmentUrl = url.find('#') == std::string::npos ? std::string() : UrlWithFragment(info, url);
        AwaitWorld(*scenes);
        return true;
    }
    // The '#' viewpoint of the URL is bound on activation, which reads the world's URL.
    root->SetWorldUrl(UrlWithFragment(info, url));
    ActivateCurrentWorld();
    m_loading = false;
    return true;
}

// Reads into the current root within the call, after the scenes have been reset. Empty text thus
// leaves the world URL cleared and returns false without a warning.
bool OWindow::LoadSceneText(const std::string& text, const std::string& baseUrl, const std::string& typeName) {
    SceneManager* scenes = ScenesOf(m_registry);
    if (scenes->GetPendingRoot())
        return false;
    if (m_renderEngine) {
        m_renderEngine->SetSeparateSpecularColor(m_separateSpecular);
        m_renderEngine->SetSRGBFramebuffer(false);
        m_renderEngine->ResetCaches();
    }
    m_loading = true;
    m_registry->newWorldPending = true;
    scenes->Reset();
    RootNode* root = scenes->GetCurrentRoot();
    if (DownloadManager* downloads = m_registry->GetDownloadManager())
        downloads->CleanCache();
    m_registry->SetStatusText(std::string());
    m_registry->StatusChangedFlag() = true;
    m_registry->sensorUnderPointer = -1;
    m_registry->SetTimeOffset(0.0);
    m_registry->SetEventTime(TimeNow());
    m_registry->ResetCompatibilityVersion();
    root->SetWorldUrl(std::string());
    root->SetBaseUrl(baseUrl);
    if (!text.empty()) {
        root->SetBindAfterParse(true);
        const bool ok = m_registry->CreateSceneFromString(text, &root->GetChildren(), baseUrl, typeName, true);
        root->SetBindAfterParse(false);
        if (ok) {
            ActivateCurrentWorld();
            m_loading = false;
            return true;
        }
        m_registry->LogWarning("Unable to LoadModelAsString!");
    }
    m_loading = false;
    m_registry->newWorldPending = false;
    return false;
}

// Runs twice for a downloaded world: when it is queued and again after ReadWorld has read it.
// m_loading has to end here, or Render would return early and the loading scene would never show.
void OWindow::AwaitWorld(SceneManager& scenes) {
    scenes.ShowLoadingScene();
    m_awaitingWorld = true;
    if (WindowManager* manager = m_registry->GetWindowManager())
        manager->SetMaxFrameRate(kLoadingFrameRate);
    m_loading = false;
}

// Direct loads get their root marked StateCachesBuilt here; a promoted root already has that
// state. The scene is activated first because its result supplies the settings and title handed to
// the window.
void OWindow::ActivateCurrentWorld() {
    RootNode* root = ScenesOf(m_registry)->GetCurrentRoot();
    if (!root)
        return;
    root->SetState(RootNode::StateCachesBuilt);
    const SceneActivationResult result = SceneActivation::ActivateScene(*m_registry, *root);
    m_registry->NotifyBrowserListeners(0);
    ApplySceneSettings(result.settings);
    WorldActivated(result.windowTitle);
}

// Works in stages, one or more per call: read a file that has arrived, restore the frame rate,
// then activate the world once no root is pending. The result is true only in the call that
// activates it.
bool OWindow::ActivatePromotedWorld() {
    SceneManager* scenes = ScenesOf(m_registry);
    if (m_worldOnItsWay && !WorldFileOnItsWay()) {
        // ReadWorld takes references to these strings, so it gets a copy that does not depend on
        // m_worldOnItsWay.
        const WorldOnItsWay waited = *m_worldOnItsWay;
        // The local pointer is needed on failure: ReadWorld then clears the pending root, and the
        // same node is marked as failed and put back.
        if (SPtr<RootNode> root{scenes->GetPendingRoot()}) {
            m_loading = true;
            if (!ReadWorld(*root, waited.url, waited.baseUrl, waited.extensionHint, true)) {
                // The loading scene is up already: the world that could not be read replaces it, empty,
                // and the window names the failure as for a world read at once.
                root->SetReadFailed(true);
                root->SetState(RootNode::StateCachesBuilt);
                scenes->SetPendingRoot(root.Get());
            }
            m_loading = false;
        }
        DropWorldOnItsWay();
    }
    const RootNode* pending = scenes->GetPendingRoot();
    if (m_awaitingWorld && (!pending || pending->GetState() >= RootNode::StateCachesBuilt)) {
        // Read or dropped: either way the frames run at the configured rate again. A world that was read
        // is shown by the next frame, which must not wait out the loading scene's slower pace.
        m_awaitingWorld = false;
        if (WindowManager* manager = m_registry->GetWindowManager())
            manager->ApplyMaxFrameRateSetting();
    }
    // The root is read or still being read but not yet promoted, so a later call has to finish the
    // job.
    if (pending)
        return false;
    RootNode* root = scenes->GetCurrentRoot();
    if (!root || root->GetState() != RootNode::StateCachesBuilt)
        return false;
    // The '#' viewpoint of a replacing load is bound now that its world is read.
    if (!m_pendingFragmentUrl.empty() && m_pendingFragmentUrl.rfind(root->GetWorldUrl() + "#", 0) == 0)
        root->SetWorldUrl(m_pendingFragmentUrl);
    // Cleared whether it matched or not, so it cannot attach to a later world. The '#' in the
    // prefix test above makes "a.wrl" match "a.wrl#Front" but not "a.wrl2#Front".
    m_pendingFragmentUrl.clear();
    ActivateCurrentWorld();
    ReplacingLoadEnded(root->HasReadFailed());
    return true;
}

void OWindow::SetCollision(bool on) {
    if (Avatar* avatar = NavigableAvatar(m_registry))
        avatar->collisionOn = on;
}

void OWindow::SetGravity(bool on) {
    if (Avatar* avatar = NavigableAvatar(m_registry))
        avatar->gravityOn = on;
}

void OWindow::SetHeadlight(bool on) {
    if (Avatar* avatar = NavigableAvatar(m_registry))
        avatar->headlight = on;
}

bool OWindow::GetCollision() const {
    const Avatar* avatar = NavigableAvatar(m_registry);
    return avatar && avatar->collisionOn;
}

bool OWindow::GetGravity() const {
    const Avatar* avatar = NavigableAvatar(m_registry);
    return avatar && avatar->gravityOn;
}

bool OWindow::GetHeadlight() const {
    const Avatar* avatar = NavigableAvatar(m_registry);
    return avatar && avatar->headlight;
}

} // namespace core
